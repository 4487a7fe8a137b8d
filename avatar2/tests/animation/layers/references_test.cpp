/*
 * Pins down how external references draw their ids from a context and how the layer registry finds
 * them by id or by handle. Ids count from 1 in each context, so references from two contexts can
 * share one, which the duplicate test relies on. Handles come from the registry itself and tell
 * such references apart. The registry holds a share of a reference from addLayer until
 * removeLayer.
 */
#include <gtest/gtest.h>

#include <memory>

#include "animation/layers/external_ref_base.h"
#include "animation/layers/layer_registry.h"
#include "core/avatar_id_provider.h"
#include "core/base_context.h"
#include "testkit/console_in_death_tests.h"

namespace {

using animation::LayerRegistry;
using animation_internal::ExternalRefBase;

// Supplies the id provider that ExternalRefBase requires. The facets are destroyed in this
// destructor, before the base destructor runs.
struct ContextWithIds : avatar::context::BaseContext {
  ContextWithIds() { addFacet(std::make_unique<avatar::id::AvatarIdProvider>()); }
  ~ContextWithIds() override { destroyFacets(); }
};

TEST(ExternalRefBase, DrawsIdsFromTheContextStartingAtOne) {
  ContextWithIds context;
  ExternalRefBase first(context);
  ExternalRefBase second(context);
  EXPECT_EQ(first.id(), 1u);
  EXPECT_EQ(second.id(), 2u);
  ContextWithIds other;
  EXPECT_EQ(ExternalRefBase(other).id(), 1u);
}

// The block runs in a child process, so the fatal error ends that process and not the test run;
// the text is matched against the child's error output.
TEST(ExternalRefBaseDeathTest, ContextWithoutIdProviderIsFatal) {
  EXPECT_DEATH(
      {
        testkit::showConsoleToDeathTest();
        avatar::context::BaseContext bare;
        ExternalRefBase reference(bare);
      },
      "Required facet is missing");
}

TEST(LayerRegistry, FindsByIdAndHandleUntilRemoved) {
  ContextWithIds context;
  LayerRegistry registry;
  auto first = std::make_shared<ExternalRefBase>(context);
  auto second = std::make_shared<ExternalRefBase>(context);
  const std::uint64_t handle = registry.addLayer(first);
  const std::uint64_t secondHandle = registry.addLayer(second);
  // Adding null gives handle 0, which is also the handle that finds nothing below.
  EXPECT_EQ(registry.addLayer(nullptr), 0u);
  EXPECT_NE(handle, 0u);
  EXPECT_NE(handle, secondHandle);
  EXPECT_EQ(registry.findById(first->id()), first.get());
  EXPECT_EQ(registry.findLayer(secondHandle), second.get());
  EXPECT_EQ(registry.findById(99), nullptr);
  EXPECT_EQ(registry.findLayer(0), nullptr);

  std::weak_ptr<ExternalRefBase> watched = first;
  // This drops the test's own share, leaving the registry's as the last one; expiry after the
  // removal then shows that removeLayer lets go of it.
  first.reset();
  EXPECT_FALSE(watched.expired()) << "the registry keeps a share";
  registry.removeLayer(handle);
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(registry.findLayer(handle), nullptr);
  // Removing the same handle again does nothing and leaves the other entry findable.
  registry.removeLayer(handle);
  EXPECT_EQ(registry.findById(second->id()), second.get());
}

TEST(LayerRegistry, DuplicateIdKeepsTheFirstAndRemovingTheSecondLeavesIt) {
  ContextWithIds one, two;
  LayerRegistry registry;
  auto first = std::make_shared<ExternalRefBase>(one);
  auto sameId = std::make_shared<ExternalRefBase>(two);
  ASSERT_EQ(first->id(), sameId->id());
  const std::uint64_t firstHandle = registry.addLayer(first);
  const std::uint64_t sameIdHandle = registry.addLayer(sameId);
  // Both references have id 1. The id lookup answers with the one added first, and the second is
  // reached by its handle; removing the second must therefore not take the id entry with it.
  EXPECT_EQ(registry.findById(first->id()), first.get());
  EXPECT_EQ(registry.findLayer(sameIdHandle), sameId.get());
  registry.removeLayer(sameIdHandle);
  EXPECT_EQ(registry.findById(first->id()), first.get());
  EXPECT_EQ(registry.findLayer(firstHandle), first.get());
}

TEST(LayerRegistry, AHandleOfARemovedReferenceNeverNamesAnother) {
  ContextWithIds context;
  LayerRegistry registry;
  // The registry owns the only share here, so the removal destroys the object and frees its memory
  // for reuse.
  const std::uint64_t stale = registry.addLayer(std::make_shared<ExternalRefBase>(context));
  registry.removeLayer(stale);
  // New references may take the freed address; their handles stay new.
  for (int i = 0; i < 16; ++i) {
    const std::uint64_t handle = registry.addLayer(std::make_shared<ExternalRefBase>(context));
    EXPECT_NE(handle, stale);
    EXPECT_EQ(registry.findLayer(stale), nullptr);
    registry.removeLayer(handle);
  }
}

}  // namespace
