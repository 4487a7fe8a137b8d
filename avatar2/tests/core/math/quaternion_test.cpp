/*
 * Checks quaternion products, vector rotation, rotation angles and the rotations built from Euler
 * angles or from two directions, mostly against values that can be worked out by hand. math::quat
 * takes x, y, z, w, with w last. The helper compares signed components, so a result with all four
 * signs flipped fails although it is the same rotation. Degenerate directions have fixed answers
 * too: zero vectors give the identity, and opposite ones a half turn about a particular axis.
 */
#include "core/math/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// About eight float steps at 1.0, which leaves room for rounding over a few operations.
constexpr float kTolerance = 1e-6f;
constexpr float kPi = std::numbers::pi_v<float>;

void expectQuat(const glm::quat& actual, float x, float y, float z, float w) {
  EXPECT_NEAR(actual.x, x, kTolerance);
  EXPECT_NEAR(actual.y, y, kTolerance);
  EXPECT_NEAR(actual.z, z, kTolerance);
  EXPECT_NEAR(actual.w, w, kTolerance);
}

const glm::quat kIdentity = math::quat(0, 0, 0, 1);
// A quarter turn has a half angle of 45 degrees, whose sine and cosine are both 0.70710677.
const glm::quat kQuarterZ = math::quat(0, 0, 0.70710677f, 0.70710677f);

TEST(QuatMultiply, IdentityLeavesTheOtherFactor) {
  const glm::quat q = math::quat(0.1f, -0.2f, 0.3f, 0.9f);
  expectQuat(math::quatMultiply(kIdentity, q), q.x, q.y, q.z, q.w);
  expectQuat(math::quatMultiply(q, kIdentity), q.x, q.y, q.z, q.w);
}

TEST(QuatMultiply, TwoQuarterTurnsMakeAHalfTurn) {
  // z is 2 * 0.7071 * 0.7071 = 1, and w is 0.5 - 0.5 = 0.
  expectQuat(math::quatMultiply(kQuarterZ, kQuarterZ), 0, 0, 1, 0);
}

TEST(QuatMultiply, OrderMatters) {
  const glm::quat x = math::quatFromEuler(kPi / 2, 0, 0);
  const glm::quat ab = math::quatMultiply(x, kQuarterZ);
  const glm::quat ba = math::quatMultiply(kQuarterZ, x);
  // The two products differ only in the sign of y, 0.5 against -0.5, so the sum is about 1 and
  // clears the limit easily.
  EXPECT_GT(std::fabs(ab.x - ba.x) + std::fabs(ab.y - ba.y) + std::fabs(ab.z - ba.z), 0.1f);
}

TEST(RotateVector, QuarterTurnAboutZ) {
  const glm::vec3 v = math::rotateVector(kQuarterZ, glm::vec3(1, 0, 0));
  EXPECT_NEAR(v.x, 0, kTolerance);
  EXPECT_NEAR(v.y, 1, kTolerance);
  EXPECT_NEAR(v.z, 0, kTolerance);
}

TEST(RotationAngle, Branches) {
  EXPECT_EQ(math::rotationAngle(kIdentity), 0.0f);
  EXPECT_NEAR(math::rotationAngle(math::quat(0, 0, 1, 0)), kPi, kTolerance);  // acos branch
  // Small angles take the asin branch and keep their precision.
  const float tiny = 1e-4f;
  // The cosine of 0.00005 rounds to 1.0f, so an acos of w would answer 0 here and lose the angle
  // entirely.
  EXPECT_NEAR(math::rotationAngle(math::quat(std::sin(tiny / 2), 0, 0, std::cos(tiny / 2))), tiny, 1e-9f);
  // w < 0 in the asin branch: the long way round, above pi.
  const float w = -0.99f;
  const float angle = math::rotationAngle(math::quat(std::sqrt(1 - w * w), 0, 0, w));
  EXPECT_GT(angle, kPi);
  // 2 * acos(-0.99) is about 6.0 radians; the short way round would be about 0.28.
  EXPECT_NEAR(angle, 2 * std::acos(w), 1e-5f);
}

TEST(QuatFromEuler, SingleAxesMatchAxisAngle) {
  const float a = 0.7f;
  // w is the cosine of half the angle, 0.35. With the other two angles at zero, this test says
  // nothing about the order in which the axes are combined.
  expectQuat(math::quatFromEuler(a, 0, 0), std::sin(a / 2), 0, 0, std::cos(a / 2));
  expectQuat(math::quatFromEuler(0, a, 0), 0, std::sin(a / 2), 0, std::cos(a / 2));
  expectQuat(math::quatFromEuler(0, 0, a), 0, 0, std::sin(a / 2), std::cos(a / 2));
}

TEST(FromToRotation, TakesAOntoB) {
  const glm::vec3 a(2, 0, 0), b(0, 0, 5);  // lengths need not be one
  const glm::vec3 turned = math::rotateVector(math::fromToRotation(a, b), glm::vec3(1, 0, 0));
  EXPECT_NEAR(turned.x, 0, kTolerance);
  EXPECT_NEAR(turned.z, 1, kTolerance);
}

TEST(FromToRotation, OppositeDirectionsTurnAboutAPerpendicular) {
  // The cross product of opposite vectors is zero and names no axis, so the expected y axis is a
  // choice that this test fixes. w is 0, the cosine of 90 degrees.
  expectQuat(math::fromToRotation(glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0)), 0, 1, 0, 0);
}

TEST(FromToRotation, ZeroVectorGivesIdentity) {
  // Dividing by the zero length would give NaN, which EXPECT_NEAR rejects.
  expectQuat(math::fromToRotation(glm::vec3(0), glm::vec3(0)), 0, 0, 0, 1);
}

TEST(RotationBetween, Cases) {
  expectQuat(math::rotationBetween(glm::vec3(1, 0, 0), glm::vec3(1, 0, 0)), 0, 0, 0, 1);
  // (0, 0, 1) x (0, 0, 1) is zero, so the half turn goes about the fallback axis.
  expectQuat(math::rotationBetween(glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)), 0, -1, 0, -4.371139e-8f);
  const glm::quat q = math::rotationBetween(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0));
  expectQuat(q, 0, 0, 0.70710677f, 0.70710677f);
}

}  // namespace
