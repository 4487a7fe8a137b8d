/*
 * Checks how an entity created with the animation feature keeps its end-effector targets, one slot
 * per limb. The first test writes through the public entity call and reads the component's slot
 * back, while the second drives the component directly. Both depend on the fixture having started
 * the runtime and created the entity first.
 */
#include <gtest/gtest.h>

#include "system/system_lifecycle.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "log_capture.h"
#include "animation/service/end_effector_component.h"
#include "entities/entity.h"
#include "../../support/initialize_info.h"

namespace {

// An animated entity of a runtime whose client axes differ from its own, so that a
// conversion would show.
class EndEffectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(avatarSystem::initialize(test_support::initializeInfo(2, {0, 0, 1})), kyxAvatar2Result_Success);
    kyxAvatar2EntityCreateInfo create{};
    create.features = kyxAvatar2EntityFeature_Animation;
    ASSERT_EQ(kyxAvatar2Entity_Create(&create, &id), kyxAvatar2Result_Success);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp has failed, so the runtime may never have
    // started.
    if (avatarSystem::isInitialized()) avatarSystem::shutdown();
  }
  animation::EndEffectorComponent& endEffectors() {
    return *avatar::Entity::find(id)->getComponent<animation::EndEffectorComponent>();
  }

  LogCapture log{logger::Level::Debug};
  kyxAvatar2EntityId id = 0;
};

TEST_F(EndEffectorTest, TargetsAreStoredAsGivenAndClearedByNull) {
  const kyxAvatar2Transform target{{1, 2, 3}, {0, 0.6f, 0, 0.8f}, {2, 2, 2}};
  ASSERT_EQ(kyxAvatar2Entity_SetEndEffectorTargetTransform(id, 2, &target), kyxAvatar2Result_Success);
  const auto* slot = endEffectors().slot(2);
  ASSERT_TRUE(slot->set);
  // The public vector has three components; the stored one has four, with 1 expected in the last
  // for translation and scale alike.
  EXPECT_EQ(slot->target.translation, glm::vec4(1, 2, 3, 1));
  EXPECT_EQ(slot->target.rotation.y, 0.6f);
  EXPECT_EQ(slot->target.rotation.w, 0.8f);
  EXPECT_EQ(slot->target.scale, glm::vec4(2, 2, 2, 1));
  EXPECT_FALSE(endEffectors().slot(0)->set);
  // Limbs run from 0 to 3. An index outside them yields null, unlike slot 0, which exists but is
  // not set.
  EXPECT_EQ(endEffectors().slot(4), nullptr);

  ASSERT_EQ(kyxAvatar2Entity_SetEndEffectorTargetTransform(id, 2, nullptr), kyxAvatar2Result_Success);
  EXPECT_FALSE(endEffectors().slot(2)->set);
  EXPECT_FALSE(endEffectors().targetTransform(2));
}

TEST_F(EndEffectorTest, AClearedTargetSetAgainTakesTheNewTransform) {
  animation::EndEffectorComponent& targets = endEffectors();
  math::Transform first, second;
  first.translation = glm::vec4(1, 0, 0, 1);
  second.translation = glm::vec4(0, 5, 0, 1);
  ASSERT_TRUE(targets.setTargetTransform(1, first));
  ASSERT_TRUE(targets.setTargetTransform(1, std::nullopt));
  EXPECT_FALSE(targets.targetTransform(1));
  ASSERT_TRUE(targets.setTargetTransform(1, second));
  ASSERT_TRUE(targets.targetTransform(1));
  EXPECT_EQ(targets.targetTransform(1)->translation, second.translation);
  // Limb 4 is one past the end: the write reports false and the read stays empty. Limb 0 is read
  // too, because an index wrapped modulo 4 would land there.
  EXPECT_FALSE(targets.setTargetTransform(4, first));
  EXPECT_FALSE(targets.targetTransform(4));
  EXPECT_FALSE(targets.targetTransform(0)) << "limb 4 changed nothing";
}

}  // namespace
