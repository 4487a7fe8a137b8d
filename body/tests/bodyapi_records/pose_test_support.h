/*
 * Builds unit quaternions and compares positions, rotations and transforms within a tolerance,
 * using gtest checks that let the test continue after a mismatch.
 */
#pragma once

#include "bodyapi/pose_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bodyapitest {

// Needs a non-zero q, because the length is the divisor.
inline KYXBody::Quat normalized(KYXBody::Quat q) {
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

inline void expectNear(KYXBody::Vec3 a, KYXBody::Vec3 b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Equal rotations (q and -q are the same rotation).
inline void expectSameRotation(KYXBody::Quat a, KYXBody::Quat b, float tolerance) {
  // For unit quaternions this is the cosine of half the angle between them.
  const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  EXPECT_NEAR(std::fabs(dot), 1.0f, tolerance);
}

// Compares position and orientation; scale plays no part.
inline void expectSameTransform(const kyxBodyTransform& a, const kyxBodyTransform& b, float tolerance) {
  expectNear(KYXBody::positionOf(a), KYXBody::positionOf(b), tolerance);
  expectSameRotation(KYXBody::orientationOf(a), KYXBody::orientationOf(b), tolerance);
}

}  // namespace bodyapitest
