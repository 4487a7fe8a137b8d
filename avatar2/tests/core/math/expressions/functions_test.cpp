/*
 * Checks the built-in expression functions by going through FunctionTable: call() looks up a form
 * by name and argument count, runs it and returns a Variable. That Variable carries either the
 * value or the failure, so sameValue and failedWith both judge the same return value. Two tables
 * of rows cover ordinary results and refused argument types. The four-component normalisation and
 * rand have tests of their own, since one is only approximate and the other depends on the clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/math/expressions/builtin_functions.h"
#include "core/math/expressions/function_table.h"
#include "value_matchers.h"

namespace math::expressions {
namespace {

using testing::failedWith;
using testing::sameValue;

Variable F(double x) { return Variable(x); }
Variable V2(float x, float y) { return Variable(glm::vec2(x, y)); }
Variable V3(float x, float y, float z) { return Variable(glm::vec3(x, y, z)); }
Variable V4(float x, float y, float z, float w) { return Variable(glm::vec4(x, y, z, w)); }
Variable Q(float w, float x, float y, float z) { return Variable(glm::quat(w, x, y, z)); }

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kNaNF = std::numeric_limits<float>::quiet_NaN();

// The form is picked by how many arguments are passed, so two or three arguments to "vec3" reach
// different functions. A missing form comes back as an error Variable instead of a null call, so
// the test reports that row and carries on.
Variable call(const char* name, const std::vector<Variable>& arguments) {
  const Function* function = FunctionTable::instance().find(name, arguments.size());
  if (function == nullptr) return Variable::makeError(std::string("no form of ") + name);
  return (*function)(arguments);
}

TEST(FunctionTableTest, HoldsEveryFormByNameAndCount) {
  const struct {
    const char* name;
    std::size_t count;
  } forms[] = {{"sqrt", 1}, {"sin", 1},   {"cos", 1},   {"min", 2},    {"max", 2},       {"lerp", 3},
               {"slerp", 3}, {"clamp", 3}, {"rand", 0},  {"vec2", 2},   {"vec3", 3},      {"vec3", 2},
               {"vec4", 4}, {"vec4", 2},  {"quat", 4},  {"quat", 1},   {"mat4x4", 4},    {"dot", 2},
               {"rotate", 2}, {"cross", 2}, {"normalize", 1}, {"abs", 1}, {"mod", 2}};
  const FunctionTable& table = FunctionTable::instance();
  EXPECT_EQ(&table, &FunctionTable::instance());
  for (const auto& form : forms) {
    EXPECT_NE(table.find(form.name, form.count), nullptr) << form.name << "/" << form.count;
    // Adding 5 steps past 4, the largest count listed, even from rand's 0. Adding 1 could land on
    // another form of the same name: vec3 with 2 arguments would find vec3 with 3.
    EXPECT_EQ(table.find(form.name, form.count + 5), nullptr) << form.name;
  }
  EXPECT_FALSE(table.hasName("Sqrt"));
  EXPECT_FALSE(table.hasName("sqr"));
  EXPECT_EQ(table.find("vec3", 1), nullptr);
}

struct Case {
  const char* name;
  std::vector<Variable> arguments;
  Variable expected;
  // A row may end with its own tolerance. mod(0.1, 1) sets 0 because it expects 0.1 rounded to
  // float, which differs from the double 0.1 by about 1.5e-9, far too little for 1e-5 to notice.
  float tolerance = 1e-5f;
};

TEST(BuiltinFunctionTest, ValuesOfEveryForm) {
  // Cosine and sine of 45 degrees, about 0.7071. A quaternion holds half its angle, so a quarter
  // turn has h both in w and on its axis.
  const float h = std::sqrt(0.5f);
  // A NaN makes comparisons false and min and max then keep their first argument, so min(NaN, 1)
  // is NaN but min(1, NaN) is 1. clamp applies the upper bound last: clamp(5, 10, 0) goes from 5
  // to 10 to 0. mod keeps the dividend's sign, so -7 and 3 give -1. The quat form taking a vec4
  // reads x, y and z as Euler angles and ignores w. slerp blends lengths too, and opposite
  // vectors, which leave the plane of the turn open, have one fixed answer.
  const Case cases[] = {
      {"sqrt", {F(2)}, F(std::sqrt(2.0))},
      {"sqrt", {F(-1)}, F(kNaN)},
      {"sin", {F(0.5)}, F(std::sin(0.5))},
      {"cos", {F(0.5)}, F(std::cos(0.5))},
      {"min", {F(3), F(2)}, F(2)},
      {"min", {F(kNaN), F(1)}, F(kNaN)},
      {"min", {F(1), F(kNaN)}, F(1)},
      {"max", {F(3), F(5)}, F(5)},
      {"max", {F(kNaN), F(1)}, F(kNaN)},
      {"lerp", {F(1), F(3), F(0.5)}, F(2)},
      {"lerp", {F(0.1), F(0.3), F(0.5)}, F(0.1 + 0.5 * (0.3 - 0.1))},
      {"lerp", {V3(0, 0, 0), V3(2, 4, 6), F(0.5)}, V3(1, 2, 3)},
      {"lerp", {Variable(glm::mat4(0.0f)), Variable(glm::mat4(2.0f)), F(0.5)}, Variable(glm::mat4(1.0f))},
      {"clamp", {F(5), F(10), F(0)}, F(0)},
      {"clamp", {F(-1), F(0), F(1)}, F(0)},
      {"clamp", {F(0.25), F(0), F(1)}, F(0.25)},
      {"clamp", {F(kNaN), F(0), F(1)}, F(kNaN)},
      {"vec2", {F(1), F(2)}, V2(1, 2)},
      {"vec3", {F(1), F(2), F(3)}, V3(1, 2, 3)},
      {"vec3", {V2(1, 2), F(3)}, V3(1, 2, 3)},
      {"vec4", {F(1), F(2), F(3), F(4)}, V4(1, 2, 3, 4)},
      {"vec4", {V3(1, 2, 3), F(4)}, V4(1, 2, 3, 4)},
      {"quat", {F(1), F(0), F(0), F(0)}, Q(1, 0, 0, 0)},
      {"quat", {F(0.5), F(0.1), F(0.2), F(0.3)}, Q(0.5f, 0.1f, 0.2f, 0.3f)},
      {"quat", {V4(0, 0, 0, 5)}, Q(1, 0, 0, 0)},
      {"quat", {V4(glm::half_pi<float>(), 0, 0, 0)}, Q(h, h, 0, 0)},
      {"quat", {V4(0, 0, glm::half_pi<float>(), 0)}, Q(h, 0, 0, h)},
      // x, y and z turns together: the order of the Euler composition shows.
      {"quat", {V4(0.3f, 0.5f, 0.7f, 0)}, Variable(glm::quat(glm::vec3(0.3f, 0.5f, 0.7f)))},
      {"mat4x4", {V4(1, 2, 3, 4), V4(5, 6, 7, 8), V4(9, 10, 11, 12), V4(13, 14, 15, 16)},
       Variable(glm::mat4(glm::vec4(1, 2, 3, 4), glm::vec4(5, 6, 7, 8), glm::vec4(9, 10, 11, 12), glm::vec4(13, 14, 15, 16)))},
      {"dot", {V2(1, 2), V2(3, 4)}, F(11)},
      {"dot", {V3(1, 2, 3), V3(4, 5, 6)}, F(32)},
      {"dot", {V4(1, 2, 3, 4), V4(1, 1, 1, 1)}, F(10)},
      {"rotate", {V2(1, 0), F(1.5707963)}, V2(0, 1)},
      {"rotate", {V2(0, 2), F(glm::half_pi<double>())}, V2(-2, 0)},
      {"cross", {V3(1, 0, 0), V3(0, 1, 0)}, V3(0, 0, 1)},
      {"normalize", {V2(3, 4)}, V2(0.6f, 0.8f)},
      {"normalize", {V3(0, 3, 4)}, V3(0, 0.6f, 0.8f)},
      {"normalize", {V3(0, 0, 0)}, V3(kNaNF, kNaNF, kNaNF)},
      {"normalize", {V4(0, 0, 0, 0)}, V4(kNaNF, kNaNF, kNaNF, kNaNF)},
      {"normalize", {Q(0, 0, 0, 0)}, Q(1, 0, 0, 0)},
      {"normalize", {Q(2, 0, 0, 0)}, Q(1, 0, 0, 0)},
      {"normalize", {Q(0, 0, 3, 4)}, Q(0, 0, 0.6f, 0.8f)},
      {"abs", {F(-2.5)}, F(2.5)},
      {"mod", {F(-7), F(3)}, F(-1)},
      {"mod", {F(7), F(-3)}, F(1)},
      {"mod", {F(1), F(0)}, F(kNaN)},
      {"mod", {F(0.1), F(1)}, F(static_cast<double>(0.1f)), 0.0f},
      {"slerp", {V2(1, 0), V2(-1, 0), F(0.5)}, V2(0, 1)},
      {"slerp", {V3(1, 0, 0), V3(-1, 0, 0), F(0.5)}, V3(0, -1, 0)},
      {"slerp", {V3(0, 1, 0), V3(0, -1, 0), F(0.5)}, V3(1, 0, 0)},
      {"slerp", {V3(0, 0, 1), V3(0, 0, -1), F(0.5)}, V3(-1, 0, 0)},
      {"slerp", {V2(1, 0), V2(0, 1), F(0.5)}, V2(h, h)},
      {"slerp", {V3(2, 0, 0), V3(0, 2, 0), F(0.5)}, V3(2 * h, 2 * h, 0)},
      {"slerp", {V2(1, 0), V2(3, 0), F(0.5)}, V2(2, 0)},
      {"slerp", {Q(1, 0, 0, 0), Q(0, 0, 0, 1), F(0.5)}, Q(h, 0, 0, h)},
      // The shorter arc: b is negated when the quaternions point apart.
      {"slerp", {Q(1, 0, 0, 0), Q(-h, 0, 0, -h), F(0.5)}, Variable(glm::slerp(glm::quat(1, 0, 0, 0), glm::quat(h, 0, 0, h), 0.5f))},
      // Nearly equal quaternions are blended linearly, without normalising.
      {"slerp", {Q(1, 0, 0, 0), Q(3, 0, 0, 0), F(0.5)}, Q(2, 0, 0, 0)},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_TRUE(sameValue(call(c.name, c.arguments), c.expected, c.tolerance)) << c.name << ", case " << i;
  }
}

TEST(BuiltinFunctionTest, ApproximateReciprocalSquareRootOfVec4StaysWithinItsError) {
  const glm::vec4 v(1, 2, 3, 4);
  const Variable result = call("normalize", {Variable(v)});
  ASSERT_TRUE(result.is(ValueType::Vec4));
  const glm::vec4 exact = v / std::sqrt(30.0f);
  // The relative error allowed is about 3.7e-4, the known limit of the SSE reciprocal square root
  // estimate, so the value table's 1e-5 would be too strict. For x, 1 / sqrt(30) is about 0.18257
  // and may be off by roughly 6.7e-5. The extra 1e-7 leaves room for float rounding.
  const float bound = 1.5f * 0x1p-12f;
  for (int i = 0; i < 4; ++i) {
    EXPECT_LE(std::fabs(result.asVec4()[i] - exact[i]), bound * std::fabs(exact[i]) + 1e-7f) << i;
  }
}

TEST(BuiltinFunctionTest, RefusedArgumentTypesGiveTheirMessages) {
  const Variable q = Q(1, 0, 0, 0);
  const struct {
    const char* name;
    std::vector<Variable> arguments;
    // The lerp row expects the subtraction operator's text: b - a is refused and that failure
    // travels through the remaining arithmetic as the result. Where a name has two forms, the
    // count in the text tells them apart, as in vec3(3) and vec3(2).
    const char* message;
  } cases[] = {
      {"sqrt", {V2(1, 1)}, "sqrt() supports floats only"},
      {"sin", {Variable(true)}, "sin() supports floats only"},
      {"cos", {V3(1, 1, 1)}, "cos() supports floats only"},
      {"min", {F(1), V2(1, 1)}, "min() supports floats only"},
      {"max", {V2(1, 1), F(1)}, "max() supports floats only"},
      {"lerp", {q, q, F(0.5)}, "glm::quat - glm::quat is not defined"},
      {"slerp", {V3(1, 0, 0), V2(1, 0), F(0.5)}, "slerp(3) takes two vec2/vec3/quat and a float"},
      {"slerp", {V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1)}, "slerp(3) takes two vec2/vec3/quat and a float"},
      {"slerp", {V4(1, 0, 0, 0), V4(0, 1, 0, 0), F(0.5)}, "slerp(3) takes two vec2/vec3/quat and a float"},
      {"clamp", {F(1), F(0), Variable(true)}, "clamp() supports floats only"},
      {"vec2", {F(1), Variable(true)}, "vec2(2) supports floats only"},
      {"vec3", {F(1), F(2), V2(1, 1)}, "vec3(3) supports floats only"},
      {"vec3", {V2(1, 2), V2(3, 4)}, "vec3(2) takes a vec2 and a float"},
      {"vec4", {F(1), F(2), F(3), q}, "vec4(4) supports floats only"},
      {"vec4", {V2(1, 2), F(3)}, "vec4(2) takes a vec3 and a float"},
      {"quat", {F(1), F(2), F(3), V2(1, 1)}, "quat(4) supports floats only"},
      {"quat", {V3(1, 2, 3)}, "quat(1) takes a vec4"},
      {"mat4x4", {V4(1, 2, 3, 4), V4(1, 2, 3, 4), V4(1, 2, 3, 4), V3(1, 2, 3)}, "mat4x4(4) takes vec4, vec4, vec4, vec4"},
      {"dot", {V2(1, 2), V3(1, 2, 3)}, "dot(2) supports vec2/vec3/vec4 only"},
      {"dot", {F(1), F(2)}, "dot(2) supports vec2/vec3/vec4 only"},
      {"rotate", {V3(1, 0, 0), F(1)}, "rotate(2) takes a vec2 and a float"},
      {"cross", {V2(1, 0), V2(0, 1)}, "cross(2) supports vec3 only"},
      {"normalize", {F(1)}, "normalize() supports vec2/vec3/vec4/quat only"},
      {"abs", {V2(1, 1)}, "abs() takes 1 float"},
      {"mod", {F(1), V2(1, 1)}, "mod() takes 2 floats"},
  };
  for (const auto& c : cases) EXPECT_TRUE(failedWith(call(c.name, c.arguments), c.message)) << c.name;
}

TEST(BuiltinFunctionTest, RandStaysInTheUnitIntervalAndRepeatsOnlyWithinOneTick) {
  for (int i = 0; i < 100; ++i) {
    const Variable r = call("rand", {});
    ASSERT_TRUE(r.is(ValueType::Float));
    EXPECT_GE(r.asFloat(), 0.0);
    EXPECT_LT(r.asFloat(), 1.0);
  }
  const Variable first = call("rand", {});
  // Five microseconds span about 50 ticks of 100 ns, so the next call gets a different seed.
  // Without the pause both calls could fall in one tick and return the same number.
  std::this_thread::sleep_for(std::chrono::microseconds(5));
  EXPECT_NE(first.asFloat(), call("rand", {}).asFloat());
}

std::uint64_t wallClockTicks() {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TEST(BuiltinFunctionTest, RandSeedsAFreshEngineFromTheWallClockInHundredNanosecondTicks) {
  const std::uint64_t before = wallClockTicks();
  const double drawn = call("rand", {}).asFloat();
  const std::uint64_t after = wallClockTicks();
  bool matched = false;
  // The tick that seeded rand lies between the two readings, both ends included because all three
  // calls may share one tick. Candidates are replayed until one reproduces the drawn value
  // exactly.
  for (std::uint64_t tick = before; tick <= after && !matched; ++tick) {
    std::mt19937 engine(static_cast<std::uint32_t>(tick));
    // The first draw needs its own statement: C++ leaves the evaluation order of arguments open,
    // so two engine() calls in one argument list could swap the draws.
    const std::uint32_t first = engine();
    matched = builtins::unitFromDraws(first, engine()) == drawn;
  }
  EXPECT_TRUE(matched);
}

TEST(BuiltinFunctionTest, RandDrawsMapBelowOne) {
  EXPECT_EQ(builtins::unitFromDraws(0, 0), 0.0);
  // The second draw forms the high 32 bits: 0x80000000 * 2^32 / 2^64 is 0.5, while a first draw of
  // 1 adds only 2^-64.
  EXPECT_EQ(builtins::unitFromDraws(0, 0x80000000u), 0.5);
  EXPECT_EQ(builtins::unitFromDraws(1, 0), 0x1p-64);
  // With all bits set the 64-bit number is 2^64 - 1, which rounds to 2^64 as a double. A plain
  // division by 2^64 would then give exactly 1, outside the half-open interval.
  EXPECT_LT(builtins::unitFromDraws(0xFFFFFFFFu, 0xFFFFFFFFu), 1.0);
}

}  // namespace
}  // namespace math::expressions
