/*
 * Runs whole avatars through input and finalizePose, and compares what their components end up
 * with against poses or positions worked out in the test. A test creates an avatar with a
 * capability mask, feeds it with updateHands or updateBody and then calls finalizePose, whose time
 * step decides how far limited or springing motion gets. Expected poses are rebuilt from the
 * builtin pose slots with additiveBlend or mix. Where the stick matters, the weights come from the
 * input record the component stored, not from the raw input, so that quantisation does not show up
 * as a difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "avatar_fixture.h"
#include "components/base_component.h"
#include "components/body_component.h"
#include "components/controller_component.h"
#include "components/hand_component.h"
#include "components/pose_tools.h"
#include "math/transform_math.h"
#include "stick_blend/stick_blend.h"

namespace avatar1_test {
namespace {

using kyxavatar::Avatar;

// Side 0 is the left hand and side 1 the right, while hand(bool) takes true for the left. The
// index is not checked here, so it has to be one the slot table holds.
const AvatarSkinnedBindPose& handPose(int side, std::size_t index) {
  return kyxavatar::poseOf(kyxavatar::BuiltinPoseSlots().hand[side][index]);
}

// The joint counts are compared with ASSERT because the loop indexes both poses by a's count. A
// fatal failure in a helper only returns from the helper, so the calling test carries on.
// Orientations are compared component by component, which means q and -q count as different
// although they are the same rotation.
void expectSamePose(const AvatarSkinnedBindPose& a, const AvatarSkinnedBindPose& b, const std::string& what) {
  ASSERT_EQ(a.jointCount, b.jointCount) << what;
  for (std::uint32_t j = 0; j < a.jointCount; ++j) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.jointTransform[j].position[k], b.jointTransform[j].position[k], 1e-5f) << what;
    for (int k = 0; k < 4; ++k)
      EXPECT_NEAR(a.jointTransform[j].orientation[k], b.jointTransform[j].orientation[k], 1e-5f) << what << " joint " << j;
  }
}

// One NaN or infinity among the seven position and orientation values of a joint fails the whole
// pose.
bool allFinite(const AvatarSkinnedBindPose& pose) {
  for (std::uint32_t j = 0; j < pose.jointCount; ++j) {
    const AvatarTransform& t = pose.jointTransform[j];
    for (float v : {t.position[0], t.position[1], t.position[2], t.orientation[0], t.orientation[1], t.orientation[2],
                    t.orientation[3]})
      if (!std::isfinite(v)) return false;
  }
  return true;
}

// An active hand at rest. Value-initialisation zeroes the buttons, contacts, stick and triggers,
// but the transform has to be set, since an all-zero quaternion is no rotation.
HandInput hand() {
  HandInput input{};
  input.transform = kyxavatar::kIdentityTransform;
  input.active = true;
  return input;
}

// base + each (target, weight) blended additively from its own base.
struct Blend {
  std::size_t from, to;
  float weight;
};
// The blends accumulate in work: {base, 16, 1} carries the pose from base to 16, and a following
// {16, 17, 0.5} adds half the step from 16 to 17. An empty list gives the base pose itself.
AvatarSkinnedBindPose expected(int side, std::size_t base, std::initializer_list<Blend> blends) {
  AvatarSkinnedBindPose work = handPose(side, base);
  for (const Blend& b : blends) kyxavatar::additiveBlend(handPose(side, b.from), handPose(side, b.to), b.weight, work);
  return work;
}

using Components = AvatarRuntime;

TEST_F(Components, HandsFollowTheirInputByController) {
  // The expected pose from the input as the hand stored it: the stick passes through the
  // 7-bit frame, which holds no exact 0.
  using Expect = std::function<AvatarSkinnedBindPose(const HandInput&)>;
  // The expected pose is a function, called after the update, because the stick cases need the
  // input as it was stored.
  struct Case {
    const char* name;
    std::uint32_t controllerType;
    std::uint32_t buttons, contacts;
    float stickX, stickY;
    Expect pose;  // of the left hand (table side 0)
  };
  const int L = 0;
  // Slot 13 is the base for a hand holding controller type 0; the cases below start from 49 for
  // type 3 and from 28 for type 1.
  const std::size_t base = 13;
  // Captures the pose by value, since the temporary that expected() returns is gone by the time
  // the case is checked.
  auto fixed = [](AvatarSkinnedBindPose pose) { return [pose](const HandInput&) { return pose; }; };
  const std::vector<Case> cases = {
      {"buttons one and two take pose 6 alone", 0, 3, 0, 0, 0, fixed(expected(L, base, {{base, 6, 1}}))},
      {"a stick in the dead zone leaves the contacts", 0, 0, 1, 0.005f, 0, fixed(expected(L, base, {{base, 9, 1}}))},
      {"the stick press", 0, 8, 0, 0, 0, fixed(expected(L, base, {{base, 16, 1}}))},
      {"the stick east", 0, 0, 0, 1, 0,
       [&](const HandInput& in) {
         // The stick lies between two directions, d1 and d2, with weights w1 and w2; the
         // directions are offsets from slot 17. Both blends start at 16, the pose the first blend
         // has reached.
         const auto w = stick_blend::StickBlend(in.stickX, in.stickY);
         EXPECT_EQ(w.d2, stick_blend::kEast);
         EXPECT_NEAR(w.w2, 1.0f, 0.01f);
         return expected(L, base, {{base, 16, 1}, {16, 17 + static_cast<std::size_t>(w.d1), w.w1},
                                   {16, 17 + static_cast<std::size_t>(w.d2), w.w2}});
       }},
      {"thumb rest", 0, 0, 8, 0, 0, fixed(expected(L, base, {{base, 25, 1}}))},
      {"carrow button three", 3, 4, 0, 0, 0, fixed(expected(L, 49, {{49, 48, 1}}))},
      {"a pad without contact ignores the stick", 1, 0, 0, 1, 1, fixed(expected(L, 28, {}))},
      {"brisal pad left by half", 1, 0, 1, -0.5f, 0,
       [&](const HandInput& in) {
         EXPECT_NEAR(in.stickX, -0.5f, 0.01f);
         // A touch first takes the hand from 28 to 30, then x and y each pull away from 30 by
         // their absolute value. The case sets y to 0, but it comes back as a small value, so the
         // choice between 31 and 32 has to follow the stored sign.
         return expected(L, 28, {{28, 30, 1}, {30, 33, std::fabs(in.stickX)}, {30, in.stickY > 0 ? 31u : 32u, std::fabs(in.stickY)}});
       }},
  };
  for (const Case& c : cases) {
    // Each case gets a new avatar: with no earlier pose to move from, one finalizePose lands on
    // the target. On a reused hand the motion limit could leave the pose part of the way there.
    Avatar& avatar = create(Spec(0), 2);
    HandInput left = hand(), right = hand();
    left.buttons = c.buttons, left.contacts = c.contacts, left.stickX = c.stickX, left.stickY = c.stickY;
    kyxavatar::AvatarHandComponent& h = *avatar.hand(true);
    h.setHoldingController(true);
    avatar.updateHands(left, right, c.controllerType);
    avatar.finalizePose(0.01f);
    // Has to run before DestroyAvatar, because h and its records belong to the avatar.
    expectSamePose(h.part().skinnedPose(), c.pose(h.handRecord().input), c.name);
    kyxavatar::DestroyAvatar(&avatar);
  }
}

// Shows both ways a hand reaches its target: by limited motion while inputs keep coming, and by a
// snap once a frame has been finalized without one.
TEST_F(Components, AHandWithoutNewInputSnapsOnItsNextInput) {
  Avatar& avatar = create(Spec(0), 2);
  kyxavatar::AvatarHandComponent& h = *avatar.hand(false);
  HandInput open = hand(), gripped = hand();
  gripped.handTrigger = 1;
  avatar.updateHands(open, open, 0);
  avatar.finalizePose(0.01f);
  avatar.updateHands(gripped, gripped, 0);
  // One millisecond is too short for the limited motion to reach the grip.
  avatar.finalizePose(0.001f);
  AvatarSkinnedBindPose target{};
  // The grip mixes pose 0 towards pose 1 by the hand trigger. The weight makes a ten-bit round
  // trip: 1 becomes 1023 and comes back as 1, so the target is in effect pose 1.
  kyxavatar::mix(handPose(1, 0), handPose(1, 1), kyxavatar::dequantize(kyxavatar::quantize(1, 0, 1, 10), 0, 1, 10), target);
  const AvatarSkinnedBindPose limited = h.part().skinnedPose();
  EXPECT_NE(limited.jointTransform[1].orientation[0], target.jointTransform[1].orientation[0]) << "limited motion";
  avatar.finalizePose(0.001f);  // no input: stale
  avatar.updateHands(gripped, gripped, 0);
  avatar.finalizePose(0.001f);
  expectSamePose(h.part().skinnedPose(), target, "snapped");
}

TEST_F(Components, GesturesHoldACustomPoseUntilCleared) {
  Avatar& avatar = create(Spec(0), 2);
  kyxavatar::AvatarHandComponent& h = *avatar.hand(true);
  const AvatarSkinnedBindPose& open = handPose(0, 0);
  std::vector<AvatarTransform> joints(open.jointTransform, open.jointTransform + open.jointCount);
  // The 3 is a marker: finding it in the skinned pose would mean the custom gesture had been
  // accepted.
  joints[1].position[0] = 3;
  h.setCustomGesture(open.jointCount - 1, joints.data());
  HandInput input = hand();
  avatar.updateHands(input, input, 0);
  avatar.finalizePose(0.01f);
  EXPECT_NE(h.part().skinnedPose().jointTransform[1].position[0], 3.0f) << "a count one short changes nothing";
  // The gesture set last before finalizePose counts, so 3 leaves no trace. Gesture 1 shows hand
  // pose 2, and it takes effect without another updateHands.
  h.setGesture(3);
  h.setGesture(1);
  avatar.finalizePose(0.01f);
  expectSamePose(h.part().skinnedPose(), handPose(0, 2), "hold blob");
  // Gesture 0 gives control back to the input; a resting input with no controller held leads to
  // pose 0.
  h.setGesture(0);
  avatar.updateHands(input, input, 0);
  avatar.finalizePose(0.01f);
  expectSamePose(h.part().skinnedPose(), handPose(0, 0), "back to the input");
}

TEST_F(Components, ControllersShowThePartOfTheirTypeAndBlendTheStick) {
  Avatar& avatar = create(Spec(1), 2);
  kyxavatar::AvatarControllerComponent& c = *avatar.controller(false);
  HandInput input = hand();
  input.stickX = 1;
  avatar.updateHands(input, input, 0);
  avatar.finalizePose(0.01f);
  EXPECT_EQ(c.part(0)->publishedMask(), 0u) << "not visible yet";
  // Publishing follows setVisible at once, without another finalizePose.
  c.setVisible(true);
  EXPECT_EQ(c.part(0)->publishedMask(), 7u);
  // Index 1 is the right side, matching controller(false).
  const auto& table = kyxavatar::BuiltinPoseSlots().palmetController[1];
  // A reference into the component, so the weights below are taken from the first update. They
  // still hold after the second one because it passes the same input.
  const HandInput& stored = c.controllerRecord().input;
  const auto w = stick_blend::StickBlend(stored.stickX, stored.stickY);
  AvatarSkinnedBindPose work = kyxavatar::poseOf(table[0]);
  // Slot 0 is the rest pose and the directions start at slot 6. Unlike the hand's blend, both
  // steps start from the rest pose.
  kyxavatar::additiveBlend(kyxavatar::poseOf(table[0]), kyxavatar::poseOf(table[6 + static_cast<std::size_t>(w.d1)]), w.w1, work);
  kyxavatar::additiveBlend(kyxavatar::poseOf(table[0]), kyxavatar::poseOf(table[6 + static_cast<std::size_t>(w.d2)]), w.w2, work);
  avatar.updateHands(input, input, 0);
  avatar.finalizePose(0.01f);
  expectSamePose(c.part(0)->skinnedPose(), work, "east with weight 1");
  c.setControllerType(3);
  EXPECT_EQ(c.part(0)->publishedMask(), 0u);
  EXPECT_EQ(c.part(3)->publishedMask(), 7u);
  // Type 4 lies past the four parts, so none of them is shown; the part shown last is not kept.
  c.setControllerType(4);
  for (std::size_t type = 0; type < 4; ++type) EXPECT_EQ(c.part(type)->publishedMask(), 0u);
}

TEST_F(Components, TheBaseFollowsTheChestInBurstsOrStandsAtItsCustomPosition) {
  // The mask asks for the body and the base; the base takes its place from the body's chest.
  Avatar& avatar = create(Spec(0), 1 | 4);
  kyxavatar::AvatarBaseComponent& base = *avatar.base();
  // One frame of 0.05 with the head at (x, y, 0). The result is a copy, so it keeps its value
  // while later frames move the base.
  auto frame = [&](float x, float y) {
    avatar.updateBody(kyxavatar::makeTransform({x, y, 0}, {}));
    avatar.finalizePose(0.05f);
    return kyxavatar::Vector3{base.baseRecord().basePosition[0], base.baseRecord().basePosition[1],
                              base.baseRecord().basePosition[2]};
  };
  kyxavatar::Vector3 at = frame(0, 1.7f);
  EXPECT_NEAR(at.x, avatar.body()->chestPosition().x, 1e-4f) << "the first update snaps under the chest";
  EXPECT_EQ(base.cone().publishedMask(), 2u);
  EXPECT_EQ(base.firstPersonCone().publishedMask(), 1u);
  // The head moves by 0.1, less than the 0.25 a settled base tolerates, so the base stays at its
  // old place.
  at = frame(0.1f, 1.7f);
  EXPECT_NEAR(at.x, 0.0f, 1e-4f) << "settled within 0.25";
  // The jump takes two frames: in the first the base only gives up its rest, in the second it
  // finds a distance of about 10, more than sqrt(20) or about 4.47, and snaps.
  frame(10, 1.7f);  // leaves its rest
  at = frame(10, 1.7f);
  EXPECT_NEAR(at.x, avatar.body()->chestPosition().x, 1e-4f) << "a jump beyond sqrt(20) snaps";
  const float rest = at.x;
  // A step of 1 lies between the two limits: above 0.25, so the base leaves its rest, and below
  // 4.47, so it springs. One moving frame must bring it forward, but by less than half the step.
  frame(11, 1.7f);
  at = frame(11, 1.7f);
  EXPECT_GT(at.x, rest) << "a step within sqrt(20) springs after the chest";
  EXPECT_LT(at.x, rest + 0.5f);
  // 200 frames of 0.05 give the spring ten seconds to come to rest.
  for (int i = 0; i < 200; ++i) at = frame(11, 1.7f);
  EXPECT_NEAR(at.x, avatar.body()->chestPosition().x, 0.05f) << "and settles under it";

  avatar.setActiveCapabilities(1 | 4);
  base.setCustomPosition({3, 0, 3});
  at = frame(10, 1.7f);
  // Compared exactly, because a custom position is taken as given, without a spring.
  EXPECT_EQ(at.x, 3.0f);
  // From (3, 3) to a chest near (10, 0) is about 7.6, beyond the 4.47 limit. One frame is enough
  // here, unlike the jump above, where the base had to leave its rest first.
  base.clearCustomPosition();
  at = frame(10, 1.7f);
  EXPECT_NEAR(at.x, avatar.body()->chestPosition().x, 1e-4f) << "cleared: snaps back under the chest";

  frame(10, -2);
  EXPECT_EQ(base.cone().publishedMask(), 0u) << "the chest below the floor hides the cones";
  EXPECT_EQ(base.firstPersonCone().publishedMask(), 0u);
}

TEST_F(Components, TheNeckAndSpineFollowTheHeadWithoutNaNAtDeltaTimeZero) {
  Avatar& avatar = create(Spec(0).expressiveFace(), kAllCapabilities);
  avatar.face().setWorldTransform(kyxavatar::kIdentityTransform);
  const kyxavatar::Quaternion turned = kyxavatar::axisAngle({0, 1, 0}, 1.0f);
  avatar.updateBody(kyxavatar::makeTransform({0, 1.7f, 0}, turned));
  // Delta time 0 on the very first frame: smoothing over time has no step to take, so the yaws
  // must be set directly.
  avatar.finalizePose(0);
  const kyxavatar::AvatarBodyComponent& body = *avatar.body();
  // q and -q are the same rotation, so it is the absolute value of the dot product that has to be
  // 1.
  EXPECT_NEAR(std::fabs(kyxavatar::dot(body.slowYaw(), turned)), 1.0f, 1e-5f) << "a reset snaps the yaws";
  const kyxavatar::Vector3 chest = body.chestPosition();

  // Delta time 0 after the snap: the yaws stay; 0.25 moves the slow yaw all the way.
  avatar.updateBody(kyxavatar::makeTransform({1, 1.7f, 0}, turned));
  avatar.finalizePose(0);
  EXPECT_NEAR(std::fabs(kyxavatar::dot(body.slowYaw(), turned)), 1.0f, 1e-5f);
  EXPECT_NEAR(body.chestPosition().x - chest.x, 1.0f, 1e-4f) << "the chest moves with the head";
  // The const_cast is there to call skinnedMeshRecord through a pointer to a const part; the pose
  // is only read.
  for (const auto* part : body.renderParts()) EXPECT_TRUE(allFinite(const_cast<kyxavatar::AvatarRenderPart*>(part)->skinnedMeshRecord()->skinnedPose));
  for (std::uint32_t k = 0; k < avatar.inputs().expressive.count; ++k)
    EXPECT_LE(avatar.inputs().expressive.weights[k], 127u);
  const BlendShapeParams& weights = body.slot(0)->blendShapeWeights();
  for (std::uint32_t k = 0; k < weights.count; ++k) EXPECT_TRUE(std::isfinite(weights.weights[k]));
  // The head turns back from 1 radian to no rotation, so a w near 1 or -1 below means the slow yaw
  // went the whole way.
  avatar.updateBody(kyxavatar::makeTransform({1, 1.7f, 0}, {}));
  avatar.finalizePose(0.25f);
  EXPECT_NEAR(std::fabs(body.slowYaw().w), 1.0f, 1e-5f);

  const AvatarTransform head = avatar.headRelative();
  EXPECT_NEAR(kyxavatar::dot(kyxavatar::orientationOf(head), kyxavatar::orientationOf(head)), 1.0f, 1e-4f);
  // Without a body, the identity.
  Avatar& bodiless = create(Spec(0), 2);
  EXPECT_EQ(bodiless.headRelative().orientation[3], 1.0f);
  EXPECT_EQ(bodiless.headRelative().position[1], 0.0f);
}

TEST_F(Components, ThreeDofHandsTakeTheArmModelsHandPositions) {
  Avatar& avatar = create(Spec(0), 1 | 2);
  avatar.updateBody(kyxavatar::makeTransform({0, 1.7f, 0}, {}));
  avatar.finalizePose(0.01f);
  HandInput left = hand(), right = hand();
  // updateHands writes into the inputs it is given. The 99 is a marker that has to be gone
  // afterwards for type 1 and still there for type 0.
  left.transform.position[0] = right.transform.position[0] = 99;
  avatar.updateHands(left, right, 1);
  // Joint 5 gives the hand's position. It is read after updateHands, so it holds the values just
  // written into the inputs.
  const std::array<float, 4> l = avatar.armModel(true).jointPosition(5), r = avatar.armModel(false).jointPosition(5);
  EXPECT_EQ(left.transform.position[0], l[0]);
  EXPECT_EQ(right.transform.position[1], r[1]);
  EXPECT_LT(l[0], r[0]) << "the left hand hangs on the left";
  HandInput palmet = hand();
  palmet.transform.position[0] = 99;
  // One object can stand for both hands here because type 0 leaves the position alone; with type 1
  // both hands would write into it.
  avatar.updateHands(palmet, palmet, 0);
  EXPECT_EQ(palmet.transform.position[0], 99.0f) << "six-degree controllers keep their positions";
}

}  // namespace
}  // namespace avatar1_test
