/*
 * Checks the conversions between the four API coordinate systems and the internal frame, for plain
 * transforms, hand transforms and tracker records. Fixed number cases pin the axis order, signs
 * and units, while round trips and cross-checks hold the helper conversions to the result of
 * convertTransform. Looping over kSystems also covers system 0, whose axes and units equal the
 * internal ones.
 */
#include "bodyapi/coordinate_conversion.h"

#include "pose_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace KYXBody;
using bodyapitest::expectNear;
using bodyapitest::expectSameRotation;

constexpr int32_t kSystems[] = {0, 1, 2, 3};

// The components differ in size and sign, so a swapped axis or a lost minus shows up in the
// comparison.
kyxBodyTransform sample() {
  kyxBodyTransform t = makeTransform({12.5f, -3.0f, 40.0f}, bodyapitest::normalized({0.2f, -0.4f, 0.1f, 0.9f}));
  t.scale[0] = 2.0f;
  return t;
}

TEST(CoordinateConversion, RoundTripsInEverySystemAndKeepsScale) {
  for (int32_t system : kSystems) {
    const kyxBodyTransform in = sample();
    // Both calls need the same system number: the inner one goes to internal axes and units, the
    // outer one undoes it.
    const kyxBodyTransform back = convertTransform(convertTransform(in, system, kToInternal), system, kFromInternal);
    expectNear(positionOf(back), positionOf(in), 1e-4f);
    expectSameRotation(orientationOf(back), orientationOf(in), 1e-6f);
    EXPECT_EQ(back.scale[0], 2.0f) << system;
  }
}

TEST(CoordinateConversion, AxesAndUnitsFollowTheSystem) {
  struct Case {
    int32_t system;
    Vec3 api;
    Vec3 internal;
  };
  // System 1 negates x and turns metres into centimetres, so 1 becomes -100. System 2 maps (x, y,
  // z) to (-y, z, x) without scaling. System 3 negates x and z and scales by 100.
  const Case cases[] = {
      {0, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}},
      {1, {1.0f, 2.0f, 3.0f}, {-100.0f, 200.0f, 300.0f}},
      {2, {1.0f, 2.0f, 3.0f}, {-2.0f, 3.0f, 1.0f}},  // Z up, centimetres
      {3, {1.0f, 2.0f, 3.0f}, {-100.0f, 200.0f, -300.0f}},
  };
  for (const Case& c : cases) {
    const kyxBodyTransform internal = convertTransform(makeTransform(c.api, {0, 0, 0, 1}), c.system, kToInternal);
    expectNear(positionOf(internal), c.internal, 1e-4f);
    const KYXBodyTracking::TrackedPose tracker = toTrackerInput(makeTransform(c.api, {0, 0, 0, 1}), c.system);
    EXPECT_EQ(tracker.status, 2);
    expectNear({tracker.position[0], tracker.position[1], tracker.position[2]}, c.internal, 1e-4f);
  }
}

// The orientation formulas are the axis maps' own: rotating then converting equals
// converting then rotating.
TEST(CoordinateConversion, OrientationsTurnWithTheAxes) {
  const Quat q = bodyapitest::normalized({0.3f, 0.5f, -0.2f, 0.7f});
  const Vec3 v{0.2f, -0.7f, 0.4f};
  for (int32_t system : kSystems) {
    // Systems 1 and 2 mirror space, so a quaternion's vector part does not convert like a
    // position; a wrong sign there makes the two sides differ.
    const kyxBodyTransform rotated = convertTransform(makeTransform(rotate(q, v), q), system, kToInternal);
    const kyxBodyTransform point = convertTransform(makeTransform(v, {0, 0, 0, 1}), system, kToInternal);
    expectNear(positionOf(rotated), rotate(orientationOf(rotated), positionOf(point)), 1e-3f);
  }
}

// Hand data arrives in the axes of system 1 in metres: the hand conversion is that
// system's conversion into every other.
TEST(CoordinateConversion, HandFrameIsSystemOne) {
  const kyxBodyTransform hand = makeTransform({0.03f, -0.01f, 0.02f}, bodyapitest::normalized({0.1f, 0.6f, -0.3f, 0.7f}));
  for (int32_t system : kSystems) {
    const kyxBodyTransform expected =
        convertTransform(convertTransform(hand, kyxBodyCoordinateSystem_MirroredX, kToInternal), system, kFromInternal);
    const kyxBodyTransform got = convertHandTransform(hand.position, hand.orientation, system);
    expectNear(positionOf(got), positionOf(expected), 1e-5f);
    expectSameRotation(orientationOf(got), orientationOf(expected), 1e-6f);
    // The call receives no scale, so the result has to carry 1.
    EXPECT_EQ(got.scale[2], 1.0f);
  }
}

TEST(CoordinateConversion, TrackerJointsComeBackInTheApiSystem) {
  const float position[3] = {10.0f, 150.0f, -20.0f};
  const float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  expectNear(positionOf(fromTrackerJoint(position, orientation, 1)), {-0.1f, 1.5f, -0.2f}, 1e-6f);
  // Inverts (-y, z, x): internal (10, 150, -20) gives x = -20, y = -10 and z = 150.
  expectNear(positionOf(fromTrackerJoint(position, orientation, 2)), {-20.0f, -10.0f, 150.0f}, 1e-6f);
  expectNear(positionOf(fromTrackerJoint(position, orientation, 3)), {-0.1f, 1.5f, 0.2f}, 1e-6f);
}

}  // namespace
