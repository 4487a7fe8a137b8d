/*
 * Compares expression values for gtest assertions and explains a mismatch in the failure text. One
 * matcher checks a result that should have succeeded: it rejects an error first, then a different
 * type, and only then reads the payload, so the accessors are called for the type that both values
 * hold. The other checks a result that should have failed, by its message and its float NaN. Both
 * return an AssertionResult, which fits inside EXPECT_TRUE.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/math/expressions/variable.h"

namespace math::expressions::testing {

// NaN and infinity are settled before the subtraction, because inf - inf is NaN and would fail the
// comparison. So +inf matches +inf but not -inf, and a difference equal to the tolerance still
// passes.
inline bool near(float a, float b, float tolerance) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (std::isinf(a) || std::isinf(b)) return a == b;
  return std::fabs(a - b) <= tolerance;
}

// Same type, no error, and each component within tolerance (NaN matches NaN).
inline ::testing::AssertionResult sameValue(const Variable& actual, const Variable& expected,
                                             float tolerance = 1e-5f) {
  if (actual.failed()) return ::testing::AssertionFailure() << "failed: " << actual.error();
  if (actual.type() != expected.type()) {
    return ::testing::AssertionFailure() << "type " << actual.typeName() << ", expected " << expected.typeName();
  }
  const float* a = nullptr;
  const float* e = nullptr;
  int count = 0;
  switch (expected.type()) {
    case ValueType::Float: {
      const double x = actual.asFloat();
      const double y = expected.asFloat();
      // The x == y test is needed for equal infinities, whose difference is NaN.
      const bool same = (std::isnan(x) && std::isnan(y)) || x == y || std::fabs(x - y) <= tolerance;
      if (same) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << x << " != " << y;
    }
    case ValueType::Bool:
      if (actual.asBool() == expected.asBool()) return ::testing::AssertionSuccess();
      return ::testing::AssertionFailure() << actual.asBool() << " != " << expected.asBool();
    // From here on the cases only pick a start address and a length. The loop below reads on from
    // x, so the components must lie next to each other in memory with x first.
    case ValueType::Vec2: a = &actual.asVec2().x; e = &expected.asVec2().x; count = 2; break;
    case ValueType::Vec3: a = &actual.asVec3().x; e = &expected.asVec3().x; count = 3; break;
    case ValueType::Vec4: a = &actual.asVec4().x; e = &expected.asVec4().x; count = 4; break;
    case ValueType::Quat: a = &actual.asQuat().x; e = &expected.asQuat().x; count = 4; break;
    // The index in a failure message runs down the columns: component 6 is column 1, row 2.
    case ValueType::Mat4x4: a = &actual.asMat4x4()[0][0]; e = &expected.asMat4x4()[0][0]; count = 16; break;
    case ValueType::None: return ::testing::AssertionSuccess();
  }
  for (int i = 0; i < count; ++i) {
    if (!near(a[i], e[i], tolerance)) {
      return ::testing::AssertionFailure() << "component " << i << ": " << a[i] << " != " << e[i];
    }
  }
  return ::testing::AssertionSuccess();
}

// A failed value: float NaN carrying exactly the message.
inline ::testing::AssertionResult failedWith(const Variable& actual, const std::string& message) {
  // The whole message must match, not just a part of it.
  if (actual.error() != message) {
    return ::testing::AssertionFailure() << "error \"" << actual.error() << "\", expected \"" << message << "\"";
  }
  if (!actual.is(ValueType::Float) || !std::isnan(actual.asFloat())) {
    return ::testing::AssertionFailure() << "a failed value must be float NaN, is " << actual.typeName();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace math::expressions::testing
