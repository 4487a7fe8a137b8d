/*
 * Covers the path from an input frame to each hand's output pose: classifyHandStates names a
 * tracking state, the categorization picks a source from it, and an animator eases the output
 * toward that source's slot. The HandStates tests call the first step alone, the Synthesis fixture
 * runs whole updates, and the Animator fixture fills the slots and sets the scene time itself.
 * Hand states, sources and headings carry over between frames, so each test depends on the order
 * of its frames.
 */
#include "quillet/hand_pose_synthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

using namespace quillet;

constexpr float kPi = std::numbers::pi_v<float>;

void setPosition(float out[3], float x, float y, float z) { out[0] = x, out[1] = y, out[2] = z; }

// A head at the origin looking along -z, both hands live in front of it and well apart.
InputFrame handTrackingFrame() {
  InputFrame frame;
  frame.inputValid = kHandTrackingRoute;
  const float x[2] = {-0.5f, 0.5f};
  for (int h = 0; h < 2; ++h) {
    frame.hands[h].state = kLive;
    // 0.5 to the side and 0.2 ahead is about 68 degrees off the view axis, so a hand lost here
    // counts as outside the view unless a test moves its sphere.
    setPosition(frame.hands[h].wrist.position, x[h], -0.3f, -0.2f);
    setPosition(frame.handSpheres[h].centre, x[h], -0.3f, -0.2f);
    frame.handSpheres[h].radius = 0.08f;
    // Pointing down is square to the view along -z, which keeps the self-occlusion case from
    // applying by default.
    setPosition(frame.handSpheres[h].direction, 0.0f, -1.0f, 0.0f);
  }
  return frame;
}

// Each hand's state after a frame in which it was live, then one in which both are lost.
std::pair<int32_t, int32_t> lostStates(InputFrame frame) {
  // A new object for each call, so no state leaks from one case into the next.
  HandPoseSynthesis synthesis;
  // The live frame uses the unchanged geometry; the case's changes take effect only in the frame
  // that loses the hands.
  synthesis.classifyHandStates(handTrackingFrame());
  frame.hands[0].state = frame.hands[1].state = kNoInput;
  synthesis.classifyHandStates(frame);
  return {synthesis.handStates[0], synthesis.handStates[1]};
}

TEST(HandStates, LostHandReasons) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*shape)(InputFrame&);
    int32_t left, right;
  };
  // The first case changes nothing and so pins down the answer of the base frame. The two cases
  // after it alter only the left hand and expect the right one to keep that answer.
  const Case cases[] = {
      {"beside the view", [](InputFrame&) {}, kOutsideViewFrustum, kOutsideViewFrustum},
      {"on the face", [](InputFrame& f) { setPosition(f.handSpheres[0].centre, 0.0f, -0.1f, -0.1f); }, kOnFace,
       kOutsideViewFrustum},
      {"palm along the view", [](InputFrame& f) { setPosition(f.handSpheres[0].direction, 0.0f, 0.0f, -1.0f); },
       kSelfOccluded, kOutsideViewFrustum},
      {"in front of the view",
       [](InputFrame& f) {
         // 0.3 to the side at a depth of 2 is about 8.5 degrees off the axis, well in view, and
         // the centres are 0.6 apart with radii of 0.08. No specific reason fits, which leaves
         // kOther.
         setPosition(f.handSpheres[0].centre, -0.3f, 0.0f, -2.0f);
         setPosition(f.handSpheres[1].centre, 0.3f, 0.0f, -2.0f);
       },
       kOther, kOther},
      {"touching",
       [](InputFrame& f) {
         // The centres are 0.1 apart, less than the two radii together (0.16), so the spheres
         // overlap.
         setPosition(f.handSpheres[0].centre, -0.05f, -0.3f, -0.4f);
         setPosition(f.handSpheres[1].centre, 0.05f, -0.3f, -0.4f);
       },
       kHandsTouching, kHandsTouching},
      {"one behind the other",
       [](InputFrame& f) {
         // Both centres lie on the view axis, 0.5 apart: too far to touch, but the nearer hand
         // covers the farther one. Both hands get the state, not just the hidden one.
         setPosition(f.handSpheres[0].centre, 0.0f, 0.0f, -0.5f);
         setPosition(f.handSpheres[1].centre, 0.0f, 0.0f, -1.0f);
       },
       kHandsOccluding, kHandsOccluding},
  };
  for (const Case& c : cases) {
    InputFrame frame = handTrackingFrame();
    c.shape(frame);
    const auto [left, right] = lostStates(frame);
    EXPECT_EQ(left, c.left) << c.name;
    EXPECT_EQ(right, c.right) << c.name;
  }
}

TEST(HandStates, LostLeftHandKeepsTheRightTouching) {
  HandPoseSynthesis synthesis;
  InputFrame frame = handTrackingFrame();
  synthesis.classifyHandStates(frame);
  setPosition(frame.handSpheres[0].centre, -0.05f, -0.3f, -0.4f);
  setPosition(frame.handSpheres[1].centre, 0.05f, -0.3f, -0.4f);
  frame.hands[0].state = frame.hands[1].state = kNoInput;
  synthesis.classifyHandStates(frame);
  frame.hands[1].state = kLive;  // the right hand returns: the left keeps touching
  synthesis.classifyHandStates(frame);
  EXPECT_EQ(synthesis.handStates[0], kHandsTouching);
  // The right hand is live again and still reports touching, because its partner is held in that
  // state. Only when the left returns as well do both go back to tracking.
  EXPECT_EQ(synthesis.handStates[1], kHandsTouching);
  frame.hands[0].state = kLive;
  synthesis.classifyHandStates(frame);
  EXPECT_EQ(synthesis.handStates[0], kHasTracking);
  EXPECT_EQ(synthesis.handStates[1], kHasTracking);
}

TEST(HandStates, ControllerRouteMapsInputStates) {
  // Indexed by input state, from 0 to kSettledInput.
  const int32_t expected[] = {kNoTrackingState, kNoTrackingState, kNoTrackingState, kNoTrackingState,
                              kOther,           kHasTracking,     kHasInferredTracking};
  HandPoseSynthesis synthesis;
  InputFrame frame;
  frame.inputValid = kControllerRoute;
  for (int32_t state = 0; state <= kSettledInput; ++state) {
    frame.hands[0].state = frame.hands[1].state = state;
    synthesis.classifyHandStates(frame);
    EXPECT_EQ(synthesis.handStates[0], expected[state]) << state;
    EXPECT_EQ(synthesis.handStates[1], expected[state]) << state;
  }
  // One past the last entry of the table: an unknown state throws instead of being mapped to some
  // default.
  frame.hands[1].state = 7;
  EXPECT_THROW(synthesis.classifyHandStates(frame), std::out_of_range);
  frame.inputValid = 0x3;  // neither route: the states stay
  // Hand 1 still holds the invalid 7, so the absence of an exception also shows that the input
  // states are not looked at on this path.
  synthesis.classifyHandStates(frame);
  EXPECT_EQ(synthesis.handStates[0], kHasInferredTracking);
}

// The synthesis over frames at 90 Hz, with a 0.6 m arm and shoulders 0.2 m to the sides.
class Synthesis : public testing::Test {
 protected:
  Synthesis() {
    // The arm length matters for every lost hand: without one the categorization goes straight to
    // the rest source and the derived pose would never be seen.
    CategorizationSettings settings;
    settings.armLength = 0.6f;
    setPosition(settings.shoulderOffsetLeft, -0.2f, -0.2f, 0.0f);
    setPosition(settings.shoulderOffsetRight, 0.2f, -0.2f, 0.0f);
    synthesis.categorization.configure(settings);
  }
  void run(const InputFrame& frame, int frames) {
    for (int i = 0; i < frames; ++i) synthesis.update(frame, kStep);
  }
  static constexpr float kStep = 1.0f / 90.0f;
  HandPoseSynthesis synthesis;
};

TEST_F(Synthesis, LostHandsSettleOnTheRestPoseBelowTheShoulders) {
  const InputFrame tracked = handTrackingFrame();
  run(tracked, 1);  // the first update snaps to the live pose
  EXPECT_FALSE(synthesis.animators[0].animating);
  EXPECT_FLOAT_EQ(synthesis.animators[0].output.position[0], -0.5f);
  EXPECT_EQ(synthesis.categorization.source(0), kLiveSource);

  InputFrame lost = tracked;
  lost.hands[0].state = lost.hands[1].state = kNoInput;
  run(lost, 1);  // the derived pose holds the last wrist pose: no animation
  EXPECT_EQ(synthesis.categorization.source(0), kDerivedSource);
  EXPECT_FALSE(synthesis.animators[0].animating);
  EXPECT_FLOAT_EQ(synthesis.animators[0].output.position[0], -0.5f);

  // 180 frames for the 2 s, 10 for the switch and 5 to spare, few enough that the 1 s animation is
  // still running.
  run(lost, 180 + 15);  // past the 2 s on the derived pose, ten frames to switch
  EXPECT_EQ(synthesis.categorization.source(0), kRestSource);
  EXPECT_TRUE(synthesis.animators[0].animating);
  run(lost, 91);  // the 1 s animation is over
  EXPECT_FALSE(synthesis.animators[0].animating);
  // Each hand rests one arm length (0.6) below its shoulder at y = -0.2 and 0.1 farther out: -0.2
  // - 0.6 = -0.8 and 0.2 + 0.1 = 0.3.
  const float expected[2][3] = {{-0.3f, -0.8f, 0.0f}, {0.3f, -0.8f, 0.0f}};
  for (int h = 0; h < 2; ++h)
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(synthesis.animators[h].output.position[i], expected[h][i], 1e-5f);

  run(tracked, 1);  // returning tracking needs ten frames, then eases in over 0.14 s
  EXPECT_EQ(synthesis.categorization.source(0), kRestSource);
  // Nine frames complete the ten; the single one before them was not enough to leave the rest
  // source.
  run(tracked, 9);
  EXPECT_EQ(synthesis.categorization.source(0), kLiveSource);
  EXPECT_TRUE(synthesis.animators[0].animating);
  EXPECT_DOUBLE_EQ(synthesis.animators[0].duration, 0.14);
}

TEST_F(Synthesis, HeadingFollowsTheHeadOnlyGraduallyWhileAHandIsLost) {
  InputFrame frame = handTrackingFrame();
  frame.hands[0].state = kNoInput;
  // Starts the heading at the unturned head, so the angle measured below is the catch-up of one
  // frame alone.
  run(frame, 1);
  const Quat turn = axisAngleQuaternion({0.0f, 1.0f, 0.0f}, kPi / 2.0f);
  for (int i = 0; i < 4; ++i) frame.head.rotation[i] = turn[i];
  run(frame, 1);
  // A quarter turn is above the turn threshold: the catch-up runs at full rate, 4 t of it.
  const float expectedAngle = kPi / 2.0f * 4.0f * kStep;
  // The rotation angle is 2 acos |w|. The absolute value treats q and -q alike, and the clamp
  // keeps a w rounded above 1 from giving NaN. Expected are 90 * 4 / 90 = 4 degrees, about 0.07
  // rad.
  const float angle = 2.0f * std::acos(std::min(1.0f, std::fabs(synthesis.previousHeading[3])));
  EXPECT_NEAR(angle, expectedAngle, 1e-4f);
  EXPECT_TRUE(synthesis.turning);

  frame.hands[0].state = kLive;  // both tracked: the heading is the head's at once
  run(frame, 1);
  // A dot product of 1 or -1 means the same rotation.
  EXPECT_NEAR(std::fabs(dot(synthesis.previousHeading, turn)), 1.0f, 1e-6f);
  EXPECT_FALSE(synthesis.turning);
}

TEST_F(Synthesis, HeadLookingStraightUpHasNoYaw) {
  InputFrame frame = handTrackingFrame();
  // Nearly straight up with a yaw of 0.5, which the pitch hides.
  const Quat up = multiply(axisAngleQuaternion({0.0f, 1.0f, 0.0f}, 0.5f),
                           axisAngleQuaternion({1.0f, 0.0f, 0.0f}, kPi / 2.0f - 1e-4f));
  for (int i = 0; i < 4; ++i) frame.head.rotation[i] = up[i];
  run(frame, 1);
  // Only about 0.0001 of the forward direction is left in the horizontal plane, too little to read
  // a yaw from. The heading stays the identity; a yaw of 0.5 would give w = cos 0.25 = 0.969.
  EXPECT_NEAR(synthesis.previousHeading[3], 1.0f, 1e-6f);
}

TEST_F(Synthesis, ControllerRouteShiftsTheRestPoseOntoTheGrip) {
  InputFrame frame;
  frame.inputValid = kControllerRoute;
  frame.hands[0].state = frame.hands[1].state = kNoConfidence;
  run(frame, 1);
  const PoseSlot* rest = synthesis.sceneState.getSlot(kRestSource, 0);
  // Stops the test here, since the pointer may be null and is dereferenced next. The check that
  // follows covers only the length of the grip offset (about 0.127), not its direction.
  ASSERT_TRUE(rest && rest->filled);
  // The left rest pose sits at (-0.3, -0.8, 0) before the grip offset is applied.
  EXPECT_NEAR(distance(toVec3(rest->pose.position), {-0.3f, -0.8f, 0.0f}), std::hypot(0.125f, 0.02f), 1e-5f);
}

class Animator : public testing::Test {
 protected:
  Animator() {
    // Rest sits at x = 0 and live at x = 1, so the output's x reads directly as the eased fraction
    // of the way.
    Pose a, b;
    setPosition(b.position, 1.0f, 0.0f, 0.0f);
    scene.setSlot(kRestSource, 0, true, a);
    scene.setSlot(kLiveSource, 0, true, b);
  }
  SceneState scene;
  QuilletHandPoseAnimator animator{0};
};

TEST_F(Animator, EasesTowardTheLiveInputHalfwayAtHalfTime) {
  // The first update snaps to its source, so the animation starts from a known pose.
  animator.update(scene, kRestSource);
  scene.sceneTime = 1.0;
  animator.update(scene, kLiveSource);
  EXPECT_TRUE(animator.animating);
  // 0.07 s is half of the 0.14 s an animation toward the live source takes. The easing is
  // symmetric, so half the time is also half the way.
  scene.sceneTime = 1.07;
  animator.update(scene, kLiveSource);
  EXPECT_NEAR(animator.progress, 0.5, 1e-9);
  EXPECT_NEAR(animator.output.position[0], 0.5f, 1e-5f);
  // Past the end at 1.14, the output must be the target itself, not a value close to it.
  scene.sceneTime = 1.2;
  animator.update(scene, kLiveSource);
  EXPECT_FALSE(animator.animating);
  EXPECT_FLOAT_EQ(animator.output.position[0], 1.0f);
}

TEST_F(Animator, KeepsItsOutputWithoutATargetOrWhenAlreadyThere) {
  animator.update(scene, kRestSource);
  // kNoSource has no slot, so setSlot refuses it. The updates below must then leave both the
  // output and the current source alone.
  EXPECT_FALSE(scene.setSlot(kNoSource, 0, true, Pose{}));
  animator.update(scene, 4);  // nothing fills source 4
  animator.update(scene, kNoSource);
  EXPECT_FLOAT_EQ(animator.output.position[0], 0.0f);
  EXPECT_EQ(animator.currentSource, kRestSource);

  scene.setSlot(kLastGoodSource, 0, true, Pose{});  // the same pose as the rest slot
  // The source changes even though there is no distance to animate.
  animator.update(scene, kLastGoodSource);
  EXPECT_FALSE(animator.animating);
  EXPECT_EQ(animator.currentSource, kLastGoodSource);
}

}  // namespace
