/*
 * Checks the positions of the arm model's joints and the matrix and quaternion functions of the
 * transform maths. An arm is updated from a reference transform and a controller input, after
 * which its joints are read by index: 0 is the base, 2 the shoulder, 3 the elbow and 5 the hand.
 * Headings are worked out from the difference of two joint positions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "avatar/arm_model.h"
#include "math/transform_math.h"

namespace kyxavatar {
namespace {

constexpr float kPi = 3.14159265f;

Quaternion aboutY(float degrees) { return axisAngle({0, 1, 0}, degrees * kPi / 180); }

HandInput controller(Quaternion orientation) {
  HandInput input{};
  input.transform = makeTransform({}, orientation);
  return input;
}

// The fourth component is compared exactly: 1 marks a real joint, while an index past the last one
// yields four zeros.
void expectPosition(const std::array<float, 4>& p, float x, float y, float z) {
  EXPECT_NEAR(p[0], x, 1e-5f);
  EXPECT_NEAR(p[1], y, 1e-5f);
  EXPECT_NEAR(p[2], z, 1e-5f);
  EXPECT_EQ(p[3], 1.0f);
}

TEST(ArmModel, HandsHangFromTheNeckOnEitherSide) {
  // Before the first update both sides hold the right-hand offset. The mirrored x of the left arm
  // appears only after update.
  for (std::int32_t side : {0, 1}) expectPosition(ArmModel(side).jointPosition(5), 0.2286f, -0.206f, -0.39776f);
  ArmModel left(0), right(1);
  left.update(kIdentityTransform, controller({}));
  right.update(kIdentityTransform, controller({}));
  expectPosition(right.jointPosition(5), 0.2286f, -0.206f, -0.39776f);
  expectPosition(left.jointPosition(5), -0.2286f, -0.206f, -0.39776f);
  // Joints run from 0 to 5, so 6 is the first index out of range.
  const std::array<float, 4> none = right.jointPosition(6);
  EXPECT_EQ(none, (std::array<float, 4>{0, 0, 0, 0}));
}

// The hand's heading relative to the shoulder, in degrees about the vertical axis.
float handHeading(const ArmModel& arm) {
  const std::array<float, 4> shoulder = arm.jointPosition(2), hand = arm.jointPosition(5);
  // Zero heading looks along -z, hence the negated components. An offset of (-1, 0, -1) gives
  // atan2(1, 1), or 45 degrees, the same sign as a positive turn about y.
  return std::atan2(-(hand[0] - shoulder[0]), -(hand[2] - shoulder[2])) * 180 / kPi;
}

TEST(ArmModel, TheControllerHeadingIsHeldWithinSixtyDegreesOfTheTorso) {
  struct Case {
    float turn, expected;
  };
  ArmModel neutral(1);
  neutral.update(kIdentityTransform, controller({}));
  const float base = handHeading(neutral);
  // 45 lies within the limit and passes unchanged, while 90 and -90 are held at 60 and -60.
  for (const Case& c : {Case{45, 45}, Case{90, 60}, Case{-90, -60}}) {
    // A new arm per case keeps an earlier heading from influencing the next result.
    ArmModel arm(1);
    arm.update(kIdentityTransform, controller(aboutY(c.turn)));
    // The shoulder takes 0.6 of the turn and the elbow 0.4 more: the hand's chain below
    // the shoulder turns by the whole (held) heading.
    const std::array<float, 4> elbow = arm.jointPosition(3), hand = arm.jointPosition(5);
    // Measured from the elbow, since the upper arm turns by just part of the heading: for a held
    // 60 degrees the shoulder takes 36 and the elbow the other 24.
    const float heading = std::atan2(-(hand[0] - elbow[0]), -(hand[2] - elbow[2])) * 180 / kPi;
    EXPECT_NEAR(heading, c.expected, 0.05f) << c.turn;
  }
  EXPECT_NEAR(base, 0.0f, 1e-3f);
}

TEST(ArmModel, OnlyTheReferenceYawEntersTheChain) {
  ArmModel level(1);
  AvatarTransform reference = makeTransform({0.5f, 1.5f, -0.25f}, {});
  level.update(reference, controller({}));
  expectPosition(level.jointPosition(0), 0.5f, 1.5f, -0.25f);
  // Tilts about x and z leave the yaw at zero, so each joint must land where the level reference
  // puts it.
  for (Vector3 axis : {Vector3{1, 0, 0}, Vector3{0, 0, 1}}) {
    ArmModel tilted(1);
    setOrientation(reference, axisAngle(axis, 0.4f));
    tilted.update(reference, controller({}));
    for (std::uint32_t j = 0; j < 6; ++j) {
      const std::array<float, 4> a = level.jointPosition(j), b = tilted.jointPosition(j);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-5f) << "joint " << j;
    }
  }
}

TEST(TransformMath, MatricesQuaternionsAndTransformsAgree) {
  const Quaternion q = normalized(Quaternion{0.2f, -0.5f, 0.3f, 0.8f});
  const AvatarTransform t = makeTransform({1, 2, 3}, q);
  const Matrix4 m = matrixOf(t);
  const Quaternion back = quaternionOf(m);
  // q and -q are the same rotation, so the sign of the dot product is ignored; a magnitude of 1
  // means they agree.
  EXPECT_NEAR(std::fabs(dot(back, q)), 1.0f, 1e-5f);

  // A point carried by the matrix is the rotated point plus the translation.
  const Vector3 p = transformPoint(m, {0.5f, -1, 2});
  const Vector3 expected = rotate({0.5f, -1, 2}, q) + Vector3{1, 2, 3};
  EXPECT_NEAR(p.x, expected.x, 1e-5f);
  EXPECT_NEAR(p.y, expected.y, 1e-5f);
  EXPECT_NEAR(p.z, expected.z, 1e-5f);

  // A then B: the product's quaternion is b · a.
  const Quaternion b = normalized(Quaternion{-0.1f, 0.7f, 0.1f, 0.6f});
  const Quaternion ab = quaternionOf(multiply(matrixOf(q), matrixOf(b)));
  EXPECT_NEAR(std::fabs(dot(ab, multiplyQuaternions(b, q))), 1.0f, 1e-5f);

  // The matrix also holds a translation, so the inverse has to undo both parts.
  const Matrix4 identity = multiply(m, inverse(m));
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(identity[i], kIdentityMatrix[i], 1e-5f);

  AvatarTransform scaled = t;
  scaled.scale[0] = 2, scaled.scale[1] = 3, scaled.scale[2] = 0.5f;
  const AvatarTransform recovered = matrixToTransform(matrixOf(scaled));
  EXPECT_NEAR(std::fabs(dot(orientationOf(recovered), q)), 1.0f, 1e-5f);
  // The uneven scale must not disturb the recovered rotation, but it is not carried over: the
  // result has scale 1 where 2 went in.
  EXPECT_EQ(recovered.scale[0], 1.0f);
  EXPECT_NEAR(recovered.position[2], 3.0f, 1e-5f);

  Matrix4 flat = m;
  // With a zero in the last element the conversion answers an identity rotation at the origin,
  // although the matrix still holds the position 1, 2, 3.
  flat[15] = 0;
  EXPECT_EQ(matrixToTransform(flat).orientation[3], 1.0f);
  EXPECT_EQ(matrixToTransform(flat).position[0], 0.0f);
}

}  // namespace
}  // namespace kyxavatar
