/*
 * Checks what creating an entity yields: the components its feature bits attach, the options and
 * filters those components carry, the ids handed out and the events announced. Two tables drive
 * the feature tests, each row creating an entity, comparing it with the expectation and destroying
 * it again. The later tests look at id reuse after a restart, the runtime rig and the root record,
 * which is put together from two components.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "entity_fixture.h"
#include "rig/resolver/rig_resolver_component.h"
#include "animation/service/assets_component.h"
#include "animation/service/end_effector_component.h"
#include "animation/service/no_op_component.h"
#include "animation/service/update_component.h"
#include "behavior/legacy/legacy_behavior_component.h"
#include "behavior/system/behavior_component.h"
#include "entities/animation_input_data_component.h"
#include "entities/animation_output_data_component.h"
#include "entities/entity_events.h"
#include "entities/model_component.h"
#include "entities/events/event_component.h"
#include "entities/render/render_component.h"

namespace {

using Components = std::vector<std::type_index>;

// Expected on the entity in every row of the feature table, including the one with no feature
// bits.
const Components kAlways = {typeid(entities::ModelComponent), typeid(entities::AnimationInputDataComponent),
                            typeid(entities::AnimationOutputDataComponent), typeid(animation::AssetsComponent),
                            typeid(runtime_rig::resolver::RigResolverComponent)};
// Each of these types is looked up for every row, so a component that a row does not list must be
// absent. A new optional component needs an entry here, or its unwanted presence goes unnoticed.
const Components kOptional = {typeid(avatar::render::Component),
                              typeid(avatar::behavior::legacy::Component),
                              typeid(animation::EndEffectorComponent),
                              typeid(animation::UpdateComponent),
                              typeid(animation::NoOpComponent),
                              typeid(entities::events::EventComponent),
                              typeid(avatar::behavior::system::BehaviorComponent)};

struct FeatureCase {
  const char* name;
  std::uint32_t features;
  Components present;  // of kOptional
  const char* message;  // logged at creation, or null
};

// Bits combine, so 0x2010 is 0x2000 plus 0x10 and expects the two animation components beside the
// behaviour one. Rows without 0x10 expect NoOpComponent; rows with it expect UpdateComponent
// instead. A feature whose prerequisite is missing, such as 0x4 without 0x2 or 0x80 without 0x10,
// adds no component and logs a message. The last row, 0x7FFE, sets bits 1 to 14.
const FeatureCase kFeatureCases[] = {
    {"none", 0, {typeid(animation::NoOpComponent)}, nullptr},
    {"prims", 0x2, {typeid(avatar::render::Component), typeid(animation::NoOpComponent)}, nullptr},
    {"skinning without prims",
     0x4,
     {typeid(animation::NoOpComponent)},
     "kyxAvatar2EntityFeature_Rendering_SkinningMatrices has no effect without "
     "kyxAvatar2EntityFeature_Rendering_Prims."},
    {"animation", 0x10, {typeid(animation::EndEffectorComponent), typeid(animation::UpdateComponent)}, nullptr},
    {"analytic ik without animation",
     0x80,
     {typeid(animation::NoOpComponent)},
     "kyxAvatar2EntityFeatures_AnalyticIk cannot be enabled when kyxAvatar2EntityFeature_Animation is not enabled"},
    {"legacy face", 0x100, {typeid(avatar::behavior::legacy::Component), typeid(animation::NoOpComponent)}, nullptr},
    {"events", 0x1000, {typeid(entities::events::EventComponent), typeid(animation::NoOpComponent)}, nullptr},
    {"behaviours without animation",
     0x2000,
     {typeid(animation::NoOpComponent)},
     "kyxAvatar2EntityFeatures_BehaviorSystem cannot be enabled when kyxAvatar2EntityFeature_Animation is not enabled"},
    {"behaviours",
     0x2010,
     {typeid(animation::EndEffectorComponent), typeid(animation::UpdateComponent),
      typeid(avatar::behavior::system::BehaviorComponent)},
     "Behavior system is disabled on Entity"},
    {"everything",
     0x7FFE,
     {typeid(avatar::render::Component), typeid(avatar::behavior::legacy::Component),
      typeid(animation::EndEffectorComponent), typeid(animation::UpdateComponent),
      typeid(entities::events::EventComponent), typeid(avatar::behavior::system::BehaviorComponent)},
     nullptr},
};

class EntityCreationTest : public EntityFixture {};

TEST_F(EntityCreationTest, FeatureBitsChooseTheComponents) {
  for (const FeatureCase& c : kFeatureCases) {
    // Names the row in any failure reported from inside the loop.
    SCOPED_TRACE(c.name);
    avatar::Entity& entity = create(c.features);
    for (const std::type_index& type : kAlways) {
      EXPECT_NE(entity.getComponent(type), nullptr) << type.name();
    }
    for (const std::type_index& type : kOptional) {
      // Computed for both outcomes, so the comparison below catches a missing component as well as
      // an extra one.
      const bool expected = std::find(c.present.begin(), c.present.end(), type) != c.present.end();
      EXPECT_EQ(entity.getComponent(type) != nullptr, expected) << type.name();
    }
    if (c.message != nullptr) {
      EXPECT_TRUE(log.contains(c.message));
    }
    EXPECT_EQ(entity.status(), avatar::Entity::Ready);
    EXPECT_TRUE(entity.isActive());
    // Only the last row contains 0x400: 0x7FFE & 0x400 is non-zero, while for the other rows the
    // result is 0 and false is expected.
    EXPECT_EQ(entity.reproportionsHands(), (c.features & 0x400) != 0);
    entity.destroy();
  }
}

// Each row's features must include 0x10, since the options are read from the UpdateComponent,
// which that bit brings.
struct OptionCase {
  std::uint32_t features;
  std::uint32_t manifestationFlags;
  bool analyticIk, mood, constraintSolver;
};

TEST_F(EntityCreationTest, FeatureBitsSetTheUpdateOptions) {
  // 0x80 turns on analytic IK and 0x100 mood. The constraint solver needs 0x800 together with the
  // lowest manifestation bit: 0x810 with flags 1 gives true, with flags 0 or 2 false. The last
  // row, 0x990, is 0x800 + 0x100 + 0x80 + 0x10 and has that bit within 0xFF, so all three are on.
  const OptionCase cases[] = {
      {0x10, 0, false, false, false},   {0x90, 0, true, false, false},   {0x110, 0, false, true, false},
      {0x810, 0, false, false, false},  {0x810, 1, false, false, true},  {0x810, 2, false, false, false},
      {0x990, 0xFF, true, true, true},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.features << " " << c.manifestationFlags);
    avatar::Entity& entity = create(c.features, c.manifestationFlags);
    const auto* update = entity.getComponent<animation::UpdateComponent>();
    // Stops the test here, because the pointer is dereferenced right after.
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->analyticIk(), c.analyticIk);
    EXPECT_EQ(update->mood(), c.mood);
    EXPECT_EQ(update->constraintSolverOption(), c.constraintSolver);
    entity.destroy();
  }
}

TEST_F(EntityCreationTest, TheModelComponentTakesTheCreationFilters) {
  kyxAvatar2EntityCreateInfo info{};
  // The four flag fields get the distinct values 1 to 4, so that two of them swapped on the way to
  // the model component would show.
  info.lodFlags = 1;
  info.manifestationFlags = 2;
  info.viewFlags = 3;
  info.subMeshInclusionFlags = 4;
  info.quality = 2;
  info.reserved[7] = 99;
  const auto& model = *create(info).getComponent<entities::ModelComponent>();
  EXPECT_EQ(model.lodFlags(), 1u);
  EXPECT_EQ(model.manifestationFlags(), 2u);
  EXPECT_EQ(model.viewFlags(), 3u);
  EXPECT_EQ(model.subMeshInclusionFlags(), 4u);
  EXPECT_EQ(model.quality(), 2u);
  EXPECT_EQ(model.reserved()[7], 99u);
}

TEST_F(EntityCreationTest, IdsStartAtTwoAndEntitiesAreFoundUntilDestroyed) {
  avatar::Entity& first = create(0);
  avatar::Entity& second = create(0);
  EXPECT_EQ(first.id(), 2);
  EXPECT_EQ(second.id(), 3);
  // The lookup gives back the same object that creation returned, not a copy.
  EXPECT_EQ(avatar::Entity::find(2), &first);
  first.destroy();
  EXPECT_EQ(avatar::Entity::find(2), nullptr);
  EXPECT_FALSE(avatar::Entity::exists(2));
  EXPECT_TRUE(avatar::Entity::exists(3));
}

TEST_F(EntityCreationTest, RestartingTheModuleStartsTheIdsAgain) {
  create(0).destroy();
  // Without this call the next entity would get id 3, as destroying an entity does not free its id
  // for reuse.
  entities::initializeEntitySystem(entities::moduleFacets());
  EXPECT_EQ(create(0).id(), 2);
}

TEST_F(EntityCreationTest, CreationAndDestructionAreAnnouncedWithTheWholeEntity) {
  // Both callbacks capture this vector by reference, so it has to outlive the subscriptions, which
  // are ended before the test returns.
  std::vector<std::string> seen;
  auto created = entities::moduleEvents().onEntityCreated.subscribeFunction<entities::events::CreateEntityInfo>(
      [&](events::EventId, const entities::events::CreateEntityInfo& info) {
        seen.push_back("created " + std::to_string(info.id) + " features " + std::to_string(info.info.features) +
                       (info.entity->getComponent<entities::events::EventComponent>() ? " with events" : ""));
      });
  auto destroyed = entities::moduleEvents().onEntityDestroyed.subscribeFunction<entities::events::DestroyEntityInfo>(
      [&](events::EventId, const entities::events::DestroyEntityInfo& info) {
        // The handler looks the entity up while it runs, proving that the announcement comes
        // before the entity is unregistered and before its components are gone.
        seen.push_back("destroyed " + std::to_string(info.id) +
                       (avatar::Entity::find(info.id) == info.entity ? " still found" : "") +
                       (info.entity->getComponent<entities::ModelComponent>() ? " with model" : ""));
      });
  created.subscribe();
  destroyed.subscribe();
  // 0x1000 is the 4096 in the expected text. It brings the event component, whose presence in the
  // creation handler shows that components are attached before the announcement.
  create(0x1000).destroy();
  EXPECT_EQ(seen, (std::vector<std::string>{"created 2 features 4096 with events", "destroyed 2 still found with model"}));
  created.unsubscribe();
  destroyed.unsubscribe();
}

class RuntimeRigEntityTest : public EntityFixture {
 protected:
  // Both base arguments are true here, whereas EntityCreationTest leaves them at their defaults;
  // under those, the same 0x4000 bit does not turn the rig on.
  RuntimeRigEntityTest() : EntityFixture(true, true) {}
};

TEST_F(RuntimeRigEntityTest, TheRigIsUsedOnlyWhenAskedForAndEnabled) {
  avatar::Entity& rigged = create(0x4000);
  EXPECT_TRUE(rigged.usesRuntimeRig());
  EXPECT_FALSE(rigged.runtimeRigDeclined());
  EXPECT_TRUE(log.contains("RtRig is enabled on Entity 2"));
  // This entity lacks 0x4000, so the rig is available but not asked for, which counts as declined.
  // Its 0x2010 also shows the behaviour system enabled under this fixture, where the feature table
  // expects the disabled message.
  avatar::Entity& plain = create(0x2010);
  EXPECT_FALSE(plain.usesRuntimeRig());
  EXPECT_TRUE(plain.runtimeRigDeclined());
  EXPECT_TRUE(log.contains("RtRig is disabled on Entity 3"));
  EXPECT_TRUE(plain.getComponent<avatar::behavior::system::BehaviorComponent>()->isEnabled());
  EXPECT_TRUE(log.contains("Behavior system is enabled on Entity 3"));
}

TEST_F(EntityCreationTest, WithoutTheFacetTheRigIsDisabledAndNotDeclined) {
  avatar::Entity& entity = create(0x4000);
  // The two getters are not opposites: with no rig on offer, both are false.
  EXPECT_FALSE(entity.usesRuntimeRig());
  EXPECT_FALSE(entity.runtimeRigDeclined());
}

TEST_F(EntityCreationTest, TheRootRecordComesFromTheModelAndTheRigResolver) {
  avatar::Entity& entity = create(0);
  auto& model = *entity.getComponent<entities::ModelComponent>();
  // The rotation is given in the order x, y, z, w, so its z is 1. The glm::quat constructor used
  // below takes w first, which makes quat(0, 0, 0, 1) the same rotation.
  model.setRoot({{1, 2, 3}, {0, 0, 1, 0}, {2, 2, 2}});
  // The drawing flags are held by the rig resolver and not by the model, so the record has to
  // combine both components.
  entity.getComponent<runtime_rig::resolver::RigResolverComponent>()->setStandardSkeletonDrawingFlags(5);
  const avatar::RootRecord root = entity.getRootTransform();
  EXPECT_EQ(root.transform.translation, glm::vec4(1, 2, 3, 1));
  EXPECT_EQ(root.transform.rotation, glm::quat(0, 0, 0, 1));
  EXPECT_EQ(root.transform.scale, glm::vec4(2, 2, 2, 1));
  EXPECT_EQ(root.skeletonDrawingFlags, 5u);
}

}  // namespace
