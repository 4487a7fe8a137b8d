/*
 * Checks that the controller service recognises a collection as its own only while it is the one
 * held for its URI.
 */
#include <gtest/gtest.h>

#include <memory>

#include "assets/item_collection.h"
#include "entities/controller/controller.h"
#include "loading/specification/manifest.h"

namespace {

TEST(ControllerService, KnowsOnlyTheModelsItHoldsNow) {
  asset::specification::Manifest manifest;
  avatar::controller::Controller controller(manifest);
  asset::AssetIdCounter ids;
  auto first = std::make_shared<asset::ItemCollection>(&ids);
  auto second = std::make_shared<asset::ItemCollection>(&ids);
  EXPECT_FALSE(controller.isControllerCollection(*first));
  controller.onAssetLoaded("builtin://a.glb", first);
  EXPECT_TRUE(controller.isControllerCollection(*first));
  controller.onAssetLoaded("builtin://a.glb", nullptr);  // a failed load changes nothing
  EXPECT_TRUE(controller.isControllerCollection(*first));
  // A second load under the same URI replaces the first. The test still owns first, so it is no
  // longer recognised because it was replaced, not because it was destroyed.
  controller.onAssetLoaded("builtin://a.glb", second);
  EXPECT_FALSE(controller.isControllerCollection(*first));
  EXPECT_TRUE(controller.isControllerCollection(*second));
}

}  // namespace
