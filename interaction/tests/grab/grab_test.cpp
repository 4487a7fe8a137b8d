/*
 * Checks the finger measures and the two grab detectors built on joint positions. Each test places
 * joints so that the expected angle or distance can be worked out by hand, passes them to an
 * update call, and then queries the detector. Grab results carry over from one update to the next,
 * which is how changes and release margins are seen. The last test covers the segment distances on
 * their own, including the parallel case.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/grab/finger_palm_grab_api.h"
#include "interaction/grab/finger_pinch_grab_api.h"
#include "interaction/grab/finger_shapes.h"

namespace {

using namespace tacx::interaction::grab;

// Each chain ends with its fingertip, joints 19 to 23 for fingers 0 to 4. Joints outside the
// chains keep their default pose.
HandJointPoses straightHand() {
  HandJointPoses hand;
  // Every finger chain along -z, fingers side by side along x.
  const int chains[5][4] = {{3, 4, 5, 19}, {6, 7, 8, 20}, {9, 10, 11, 21}, {12, 13, 14, 22}, {16, 17, 18, 23}};
  for (int f = 0; f < 5; ++f) {
    for (int j = 0; j < 4; ++j) hand.jointPoses[chains[f][j]].position = {0.02f * f, 0, -0.03f * j};
  }
  return hand;
}

TEST(FingerShapes, StraightFingersAndFixedMeasures) {
  FingerShapes shapes;
  HandJointPoses hand = straightHand();
  for (int f = 0; f < 5; ++f) EXPECT_NEAR(shapes.getCurl(f, hand), 180, 1e-3) << f;
  EXPECT_NEAR(shapes.getFlexion(1, hand), 180, 1e-4);
  // The measures that have no partner read 0: finger 0 opposed to itself, and finger 4 with no
  // next finger. An unknown measure reads 0 as well.
  EXPECT_EQ(shapes.getValue(0, FingerShapes::Measure::Opposition, hand), 0);
  EXPECT_EQ(shapes.getValue(4, FingerShapes::Measure::Abduction, hand), 0);
  EXPECT_EQ(shapes.getValue(1, static_cast<FingerShapes::Measure>(7), hand), 0);
  // The tips of fingers 0 and 2 share the same z and lie 2 * 0.02 apart in x.
  EXPECT_NEAR(shapes.getOpposition(2, hand), 0.04f, 1e-6);
  // Moves the tip of finger 1 towards finger 2, so the two converge and the spread is not
  // positive.
  hand.jointPoses[20].position.x += 0.01f;
  EXPECT_LE(shapes.getAbduction(1, hand), 0);
}

TEST(FingerPalmGrab, ScoresAndThresholds) {
  FingerPalmGrabAPI palm;
  HandJointPoses hand = straightHand();
  palm.updateHandData(&hand);
  for (int f = 0; f < 5; ++f) EXPECT_EQ(palm.getFingerGrabScore(f), 0) << f;
  // Curl the index finger in the knuckles' plane: 270 degrees at its second and
  // third joint, (180 + 2 * 270) / 3 = 240 with the flexion, a score of 60 / 70.
  hand.jointPoses[6].position = {0.02f, 0, 0};
  // Joints 6, 7, 8 and 20 trace three sides of a square with 0.03 sides. The two right-angled
  // bends count as 270 degrees, since a curl is measured above the straight 180.
  hand.jointPoses[7].position = {0.02f, -0.03f, 0};
  hand.jointPoses[8].position = {-0.01f, -0.03f, 0};
  hand.jointPoses[20].position = {-0.01f, 0, 0};
  palm.updateHandData(&hand);
  EXPECT_NEAR(palm.getFingerGrabScore(1), 60.0f / 70, 1e-4);
  EXPECT_FALSE(palm.getFingerIsGrabbing(1));  // not above 0.9
  float threshold = 0;
  EXPECT_TRUE(palm.getConfigParamFloat(2, threshold));
  EXPECT_FLOAT_EQ(threshold, 0.9f);
  // Id 0 cannot be set, and the call reports that with false.
  EXPECT_FALSE(palm.setConfigParamFloat(0, 1));
  palm.setConfigParamFloat(2, 0.0f);  // any score above 0 now grabs
  // The score has not changed; the new threshold shows in the grab state after this update.
  palm.updateHandData(&hand);
  EXPECT_TRUE(palm.getFingerIsGrabbing(1));
  EXPECT_TRUE(palm.getFingerIsGrabbingChanged(1, true));
  palm.updateHandData(&hand);
  // The change is reported for one update only, while the grab itself goes on.
  EXPECT_FALSE(palm.getFingerIsGrabbingChanged(1, true));
  // Without a hand the last grab state is kept, not cleared.
  palm.updateHandData(nullptr);
  EXPECT_TRUE(palm.getFingerIsGrabbing(1));
  EXPECT_EQ(palm.getCenterOffset().x, -0.07f);  // handedness 0
}

struct PinchHand {
  JointPositions p{};
  PinchHand() {
    p[4] = {0, 0, 0};
    p[5] = {0.02f, 0, 0};
    p[19] = {0.05f, 0, 0};  // thumb tip
    // The other fingertips start about 1 away from the thumb, so no finger pinches until indexAt()
    // brings finger 1 close.
    for (int f = 1; f < 5; ++f) p[19 + f] = {0.04f, 1, 0};
    p[6] = {0, 0.05f, 0.05f};
    p[7] = {0.01f, 0.06f, 0.05f};
    p[8] = {0.02f, 0.06f, 0.06f};
  }
  // The thumb's last segment runs along x from 0.02 to 0.05, so a tip at x 0.04 lies beside it and
  // distance is the perpendicular gap.
  void indexAt(float distance) { p[20] = {0.04f, distance, 0}; }
};

TEST(FingerPinchGrab, GrabThresholdDependsOnVisibility) {
  struct Case {
    float distance;
    bool visible;
    bool grabs;
  };
  // A gap of 0.018 grabs only when visibility is poor, and 0.015 grabs either way: good visibility
  // asks for a tighter pinch.
  for (Case c : {Case{0.018f, false, true}, {0.018f, true, false}, {0.015f, true, true}, {0.015f, false, true}}) {
    FingerPinchGrabAPI pinch;
    PinchHand hand;
    hand.indexAt(c.distance);
    std::optional<KYX::Vector3> v;
    if (c.visible) v = KYX::Vector3{0, 0, 1};
    pinch.updateHandData(hand.p, v, v);
    EXPECT_EQ(pinch.isPinchVisibilityGood(), c.visible);
    EXPECT_EQ(pinch.getFingerIsGrabbing(1), c.grabs) << c.distance << " " << c.visible;
  }
}

TEST(FingerPinchGrab, ReleaseMarginAndCentre) {
  FingerPinchGrabAPI pinch;
  PinchHand hand;
  hand.indexAt(0.005f);
  pinch.updateHandData(hand.p, std::nullopt, std::nullopt);
  ASSERT_TRUE(pinch.getFingerIsGrabbing(1));
  KYX::Vector3 centre = pinch.getCenterOffset();
  EXPECT_NEAR(centre.x, 0.045f, 1e-6);  // between the thumb tip and the index tip
  hand.indexAt(0.022f);
  pinch.updateHandData(hand.p, std::nullopt, std::nullopt);
  EXPECT_TRUE(pinch.getFingerIsGrabbing(1));  // margin 0.04 when not visible
  // The joints are the same as in the update before, so visibility alone ends the grab.
  pinch.updateHandData(hand.p, KYX::Vector3{0, 0, 1}, KYX::Vector3{0, 0, 1});
  EXPECT_FALSE(pinch.getFingerIsGrabbing(1));  // margin 0.016 when visible
  EXPECT_TRUE(pinch.getFingerIsGrabbingChanged(1, false));
  EXPECT_EQ(pinch.getPinchGrabParam(11), -1);
}

TEST(SegmentDistance, CrossingAndParallelSegments) {
  EXPECT_NEAR(segmentDistance({-1, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 1}), 1, 1e-5);
  // The segments are 1 apart, but parallel ones give NaN. A comparison such as distance < limit is
  // then false.
  EXPECT_TRUE(std::isnan(segmentDistance({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0})));
  // The nearest point is the end {1, 0, 0}, giving sqrt(1 + 1); the endless line would give 1.
  EXPECT_NEAR(pointSegmentDistance({2, 1, 0}, {0, 0, 0}, {1, 0, 0}), std::sqrt(2.0f), 1e-6);
}

}  // namespace
