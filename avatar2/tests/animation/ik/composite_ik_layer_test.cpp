/*
 * Checks how target weights move over time, first on a single blend and then on the composite
 * layer that holds three child layers. A new weight is only recorded when it is set; the following
 * step calls carry it to the children. The last test checks that stepping without tracking leaves
 * the targets of a child alone.
 */
#include <gtest/gtest.h>

#include "animation/ik/ik_layers.h"
#include "ik_test_rig.h"
#include "animation/ik/composite3_point_ik_layer.h"
#include "tracked_entities.h"

namespace {

using animation_internal::Composite3PointIkLayer;
using animation_internal::TargetWeightBlend;

TEST(TargetWeightBlend, FollowsItsCurve) {
  struct Case {
    const char* what;
    std::int32_t curve;
    float duration, dt, expected;
  };
  // All cases blend from 1 to 0. At a quarter of the time smoothstep gives 1 - 0.0625 * 2.5 =
  // 0.84375 and linear gives 0.75. Curve 7 stays at the start value even at the end, and a zero
  // duration reaches the target without dividing by it.
  const Case cases[] = {
      {"smoothstep halfway", 1, 0.5f, 0.25f, 0.5f},
      {"smoothstep at a quarter", 1, 1.0f, 0.25f, 1.0f - (3.0f - 0.5f) * 0.0625f},
      {"linear at a quarter", 0, 1.0f, 0.25f, 0.75f},
      {"another curve holds from", 7, 1.0f, 0.5f, 1.0f},
      {"another curve holds from on reaching the end", 7, 1.0f, 1.0f, 1.0f},
      {"past the end", 1, 0.5f, 2.0f, 0.0f},
      {"no duration jumps", 1, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    TargetWeightBlend blend;
    // The value has to be in place before restart, because it is where the blend starts from.
    blend.value = 1.0f;
    blend.restart(0.0f, c.duration);
    blend.curve = c.curve;
    EXPECT_NEAR(blend.step(c.dt), c.expected, 1e-6f) << c.what;
  }
}

class CompositeIkLayerTest : public animation_test::TrackedEntitiesTest {
 protected:
  std::shared_ptr<Composite3PointIkLayer> makeLayer(const avatar::Entity* entity) {
    auto rig = animation_test::ikRig();
    animation::IkJointIndices joints;
    // The indices must be resolved on the same rig that the layer receives, since they are plain
    // positions in its joint list.
    joints.resolve(*rig);
    return std::make_shared<Composite3PointIkLayer>(entity, 0, rig, joints);
  }
};

TEST_F(CompositeIkLayerTest, ChildWeightsFollowTheirTimelines) {
  avatar::Entity& entity = create(0);
  auto layer = makeLayer(&entity);
  const auto weight = [&](std::size_t child) { return layer->children()[child]->weight(); };
  ASSERT_EQ(layer->children().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(weight(i), 1.0f) << "children start at full weight";
  EXPECT_EQ(layer->children()[0]->order(), 0);
  EXPECT_EQ(layer->children()[2]->order(), 2);

  layer->setTargetWeight(1, 0.0f, 0.5f);
  layer->setTargetWeight(2, 0.3f, 0.0f);
  EXPECT_EQ(weight(1), 1.0f) << "the new weight starts with the next step";
  struct Step {
    float dt, left, right;
  };
  // Child 1 is halfway after 0.25 of 0.5 seconds, done after the second step, and must stay at 0
  // in the third. Child 2 has no duration and is at 0.3 from the first step on, while child 0 is
  // never touched.
  const Step timeline[] = {{0.25f, 0.5f, 0.3f}, {0.25f, 0.0f, 0.3f}, {0.5f, 0.0f, 0.3f}};
  for (const Step& s : timeline) {
    layer->step(s.dt);
    EXPECT_NEAR(weight(1), s.left, 1e-6f);
    EXPECT_NEAR(weight(2), s.right, 1e-6f);
    EXPECT_EQ(weight(0), 1.0f);
  }
}

TEST_F(CompositeIkLayerTest, WithoutTrackingTheTargetsStay) {
  avatar::Entity& entity = create(0);
  auto layer = makeLayer(&entity);
  auto& head = static_cast<animation::IkLayer&>(*layer->children()[0]);
  math::Transform raised;
  raised.translation = glm::vec4(0, 1.7f, 0, 1);
  // All three targets get a raised position, so a step that reset or replaced the first one would
  // show up.
  head.setTargets(raised, raised, raised);
  layer->step(0.1f);
  EXPECT_EQ(head.targets()[0].translation, raised.translation);
}

}  // namespace
