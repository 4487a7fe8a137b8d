/*
 * Checks how the viseme layer takes lip sync names and weights from an entity's input component.
 * On a step the layer looks up the input's names to fill a map from viseme slot to list position,
 * then reads the weights through that map. The tests change the input between steps to cover
 * shrinking lists, names that match nothing, names that arrive late and an entity that goes away
 * before its layer.
 */
#include <gtest/gtest.h>

#include "../../support/initialize_info.h"
#include "system/system_lifecycle.h"
#include "runtime_entities.h"
#include "animation/layers/avatar_viseme_layer.h"
#include "entities/animation_input_data_component.h"

namespace {

using animation::AvatarVisemeLayer;

class AvatarVisemeLayerTest : public animation_test::RuntimeEntitiesTest {
 protected:
  AvatarVisemeLayerTest() {
    kyxAvatar2InitializeInfo info = test_support::initializeInfo(6);
    info.flags = kyxAvatar2InitializeFlags_NoMainThreadCheck;
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_EQ(avatarSystem::initialize(info), kyxAvatar2Result_Success);
  }
  ~AvatarVisemeLayerTest() override { avatarSystem::shutdown(); }

  static entities::AnimationInputDataComponent& inputOf(avatar::Entity& entity) {
    return *entity.getComponent<entities::AnimationInputDataComponent>();
  }
  std::shared_ptr<AvatarVisemeLayer> layerFor(const avatar::Entity& entity) {
    auto layer = std::make_shared<AvatarVisemeLayer>(&entity, 0, clips, nullptr);
    layer->setWeight(0.5f);
    return layer;
  }

  // Left at their defaults: these tests look at weights and the map, not at poses.
  std::array<animation::NamedClipRef, animation::VisemeLayer::kVisemeCount> clips;
};

TEST_F(AvatarVisemeLayerTest, MapsTheInputsNamesOntoTheVisemeSlots) {
  avatar::Entity& entity = create(0);
  inputOf(entity).lipSyncNames = {"SIL", "aa", "ou"};
  inputOf(entity).lipSyncWeights = {0.2f, 0.5f, 0.3f};
  auto layer = layerFor(entity);
  layer->step(0.1f);
  // Slots hold a position in the input list, or -1 when no name claims them. Here "ou" is third in
  // the list, so slot 14 holds 2.
  std::vector<std::int32_t> expected(15, -1);
  expected[0] = 0;
  expected[10] = 1;
  expected[14] = 2;
  EXPECT_EQ(layer->visemeMap(), expected);
  animation::VisemeLayer::Weights weights{};
  weights[0] = 0.2f;
  weights[10] = 0.5f;
  weights[14] = 0.3f;
  EXPECT_EQ(layer->inputWeights(), weights);
  // The layer weight 0.5 times the 0.8 that is not silence (0.5 + 0.3) gives 0.4.
  EXPECT_FLOAT_EQ(layer->speakingWeight(), 0.4f);

  // The map stays when the lists shrink: a position past the values reads 0.
  inputOf(entity).lipSyncWeights = {0.9f};
  layer->step(0.1f);
  EXPECT_EQ(layer->inputWeights()[0], 0.9f);
  EXPECT_EQ(layer->inputWeights()[10], 0.0f);
  EXPECT_EQ(layer->inputWeights()[14], 0.0f);

  // After the entity is gone the base keeps stepping with the last weights.
  entity.destroy();
  layer->step(0.1f);
  EXPECT_EQ(layer->filteredWeights()[0], 0.9f);
}

TEST_F(AvatarVisemeLayerTest, StaysUnresolvedWhileNoNameMatches) {
  avatar::Entity& entity = create(0);
  // Matching depends on case: "SIL" and "aa" are found in the test above, while these spellings
  // are not. The layer then falls back to full silence in slot 0, although the input gives its
  // second name a weight of 1.
  inputOf(entity).lipSyncNames = {"sil", "AA"};
  inputOf(entity).lipSyncWeights = {0.0f, 1.0f};
  auto layer = layerFor(entity);
  layer->setWeight(1.0f);
  layer->step(0.1f);
  animation::VisemeLayer::Weights silence{};
  silence[0] = 1.0f;
  EXPECT_EQ(layer->filteredWeights(), silence);
  EXPECT_EQ(layer->speakingWeight(), 0.0f);
  entity.destroy();
}

TEST_F(AvatarVisemeLayerTest, ResolvesNamesThatArriveAfterFramesWithout) {
  avatar::Entity& entity = create(0);
  auto layer = layerFor(entity);
  // A lookup that finds nothing must not be taken as final. Neither the empty frames nor the names
  // that fail to match may stop the later "ou" from being resolved.
  for (int frame = 0; frame < 3; ++frame) {
    layer->step(0.1f);
    EXPECT_EQ(layer->visemeMap(), std::vector<std::int32_t>(15, -1)) << "frame " << frame;
  }
  inputOf(entity).lipSyncNames = {"sil", "AA"};
  layer->step(0.1f);
  EXPECT_EQ(layer->visemeMap(), std::vector<std::int32_t>(15, -1)) << "no name matches";
  inputOf(entity).lipSyncNames = {"ou"};
  inputOf(entity).lipSyncWeights = {0.7f};
  layer->step(0.1f);
  std::vector<std::int32_t> expected(15, -1);
  expected[14] = 0;
  EXPECT_EQ(layer->visemeMap(), expected);
  EXPECT_EQ(layer->inputWeights()[14], 0.7f);
  entity.destroy();
}

}  // namespace
