/*
 * Runs a behaviour made of a single trackerNode and checks which joints it sets, and where, for
 * different tracking sources. The fixture fills in positions for the headset and both controllers
 * but leaves them inactive. A test calls track() to bind the entity to that data, switches sources
 * on, sets end-effector targets if it needs them, and then calls evaluate(). Joints are judged by
 * the pose's set mask, because an unset joint still holds a transform.
 */
#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <string>

#include "animation/pose_operations.h"
#include "core/math/quaternion.h"
#include "animation/service/end_effector_component.h"
#include "tracking_fixture.h"

namespace {

using tracking_test::at;
using tracking_test::hostTransform;
using tracking_test::Near;
using tracking_test::position;

// The order has to match Case::driven below, which is compared with this list index by index.
constexpr std::array<const char*, 5> kDriven{"RTRig_Head", "RTRig_L_Wrist", "RTRig_R_Wrist", "RTRig_L_Ankle",
                                             "RTRig_R_Ankle"};

class TrackerNodeTest : public tracking_test::TrackingTest {
 protected:
  // The base fixture has started the runtime by the time create() runs here. The behaviour is
  // attached once and reused by every evaluate() of the test.
  TrackerNodeTest() : entity(create()) {
    component = &runBehavior(
        entity, poseBehavior(R"([{"type": "trackerNode", "name": "t"}])", R"([["t:outputPose", ":pose"]])"));
    // The active flags stay zero, so these positions have no effect until a test turns a source
    // on.
    state.headsetTransform = hostTransform(0.1f, 1.6f, -0.2f);
    state.controllerTransforms[0] = hostTransform(-0.3f, 1.1f, -0.4f);
    state.controllerTransforms[1] = hostTransform(0.3f, 1.1f, -0.4f);
  }
  // Polls before updating, so that values the test has just changed reach the node in the same
  // step. The reference points at the component's output, so read it before calling evaluate()
  // again.
  const animation::Pose& evaluate() {
    poll();
    component->update(0.016f);
    const animation::Pose* pose = component->outputPose(0);
    EXPECT_NE(pose, nullptr);
    return *pose;
  }
  animation::EndEffectorComponent& endEffectors() { return *entity.getComponent<animation::EndEffectorComponent>(); }

  avatar::Entity& entity;
  avatar::behavior::system::BehaviorComponent* component = nullptr;
};

TEST_F(TrackerNodeTest, WithoutTrackingOnlyTheTurnedRootIsSet) {
  const animation::Pose& pose = evaluate();
  const glm::quat root = pose.jointTransforms[static_cast<std::size_t>(joint("RTRig_Root"))].rotation;
  // A half turn about Y has y = sin(90°) = 1. The absolute value is taken because q and -q are the
  // same rotation.
  EXPECT_NEAR(std::abs(root.y), 1.0f, 1e-6f) << "half a turn about +Y";
  EXPECT_TRUE(isSet(pose, "RTRig_Root"));
  for (const char* name : kDriven) EXPECT_FALSE(isSet(pose, name)) << name;
  // Without a tracking pose the retarget layer writes no finger.
  for (const char* name : {"RTRig_L_ThumbCarpal", "RTRig_R_PinkyDistal"}) EXPECT_FALSE(isSet(pose, name)) << name;
  // An unset joint still carries its rest translation, so the value alone would not show whether
  // the node wrote it.
  const animation::Pose& rest = *rig->defaultPose;
  EXPECT_EQ(pose.jointTransforms[static_cast<std::size_t>(joint("RTRig_Head"))].translation,
            rest.jointTransforms[static_cast<std::size_t>(joint("RTRig_Head"))].translation);
}

// Which joints each combination of tracking sources drives.
TEST_F(TrackerNodeTest, EachTrackingSourceDrivesItsJoints) {
  // An empty brace list means all false. Limbs 0 to 3 are left hand, right hand, left foot and
  // right foot, so a target at index 1 with the head active drives the right wrist. Without an
  // active head neither controllers nor targets drive any of the five joints.
  struct Case {
    const char* name;
    bool head, leftHand, rightHand;
    std::array<bool, 2> handTracked, handConfident;
    std::array<bool, 4> targets;
    std::array<bool, 5> driven;  // head, left wrist, right wrist, left ankle, right ankle
  };
  // clang-format off
  const Case cases[] = {
      {"head only", true, false, false, {}, {}, {}, {true, false, false, false, false}},
      {"head and both hands", true, true, true, {}, {}, {}, {true, true, true, false, false}},
      {"targets without a head", false, true, true, {}, {}, {true, true, true, true}, {}},
      {"foot targets", true, false, false, {}, {}, {false, false, true, true}, {true, false, false, true, true}},
      {"hand target alone", true, false, false, {}, {}, {false, true, false, false}, {true, false, true, false, false}},
      {"confident hand tracking", true, false, false, {true, false}, {true, false}, {},
       {true, true, false, false, false}},
      {"hand tracking without confidence", true, false, false, {true, true}, {false, false}, {},
       {true, false, false, false, false}},
  };
  // clang-format on
  track(entity);
  // All cases share one entity, so each has to write every input again; anything left out would
  // carry over from the case before.
  for (const Case& c : cases) {
    state.headsetActive = c.head;
    state.controllerActive[0] = c.leftHand;
    state.controllerActive[1] = c.rightHand;
    for (int side = 0; side < 2; ++side) {
      hands.isTracked[side] = c.handTracked[static_cast<std::size_t>(side)];
      hands.isHighConfidence[side] = c.handConfident[static_cast<std::size_t>(side)];
      // Wrist positions are given even when a hand is not tracked, so the flags alone decide the
      // outcome.
      hands.wristTransforms[side] = hostTransform(side == 0 ? -0.2f : 0.2f, 1.2f, -0.3f);
    }
    // Passing nullopt clears a limb's target. Without it the four targets of the third case would
    // still be there in the fourth.
    for (std::int32_t limb = 0; limb < 4; ++limb)
      endEffectors().setTargetTransform(
          limb, c.targets[static_cast<std::size_t>(limb)] ? std::optional(at(0.1f * limb, 0.5f, 0.2f)) : std::nullopt);
    const animation::Pose& pose = evaluate();
    for (std::size_t j = 0; j < kDriven.size(); ++j)
      EXPECT_EQ(isSet(pose, kDriven[j]), c.driven[j]) << c.name << ' ' << kDriven[j];
    EXPECT_TRUE(isSet(pose, "RTRig_Root")) << c.name;
  }
}

TEST_F(TrackerNodeTest, TargetsLandInCharacterSpaceAndTheHostsHandTargetWins) {
  track(entity);
  state.headsetActive = 1;
  // The left controller is active at (-0.3, 1.1, -0.4), far from the hand target, so the wrist's
  // position shows which of the two was used.
  state.controllerActive[0] = state.controllerActive[1] = 1;
  const math::Transform handTarget = at(-0.25f, 1.0f, 0.35f);
  const math::Transform foot = at(0.1f, 0.05f, 0.0f);
  endEffectors().setTargetTransform(0, handTarget);
  endEffectors().setTargetTransform(3, foot);
  const animation::Pose& pose = evaluate();

  EXPECT_THAT(position(characterSpace(pose, "RTRig_L_Wrist")), Near(position(handTarget)));
  EXPECT_THAT(position(characterSpace(pose, "RTRig_R_Ankle")), Near(position(foot)));
  // The head sits at the tracked head with its offset below it.
  EXPECT_THAT(position(characterSpace(pose, "RTRig_Head")),
              Near(glm::vec3(0.1f, 1.6f - 0.0907259f, -0.2f + 0.16665326f)));
  // The right wrist follows its controller, a few centimetres away.
  const float reach = glm::length(position(characterSpace(pose, "RTRig_R_Wrist")) - glm::vec3(0.3f, 1.1f, -0.4f));
  // The lower bound proves that an offset from the controller is applied at all; the upper one
  // keeps the wrist near the hand.
  EXPECT_GT(reach, 0.05f);
  EXPECT_LT(reach, 0.2f);
  // Limb 3 moves the right ankle alone; the other foot has no target and stays unset.
  EXPECT_FALSE(isSet(pose, "RTRig_L_Ankle"));
}

TEST_F(TrackerNodeTest, ConfidentHandTrackingTurnsTheWrist) {
  track(entity);
  state.headsetActive = 1;
  // Both flags are needed: tracking without high confidence leaves the wrist unset, as the table
  // above shows.
  hands.isTracked[1] = hands.isHighConfidence[1] = 1;
  hands.wristTransforms[1] = hostTransform(0.2f, 1.3f, -0.1f);
  const animation::Pose& pose = evaluate();
  const math::Transform wrist = characterSpace(pose, "RTRig_R_Wrist");
  // Unlike with a controller, the wrist lands exactly on the tracked position.
  EXPECT_THAT(position(wrist), Near(glm::vec3(0.2f, 1.3f, -0.1f)));
  // The host's wrist has identity rotation, so this whole rotation is added on the way to the
  // joint.
  const glm::quat expected = math::quat(3.090862e-8f, 0.70710677f, 0.70710677f, -3.090862e-8f);
  // An absolute dot product of 1 means equal rotations, whichever sign the quaternion has.
  EXPECT_NEAR(std::abs(glm::dot(wrist.rotation, expected)), 1.0f, 1e-5f);
}

}  // namespace
