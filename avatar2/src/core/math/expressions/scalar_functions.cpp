#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cmath>
#include <limits>
#include <random>

#include "core/math/expressions/builtin_functions.h"
#include "core/math/expressions/operators.h"

// Built-ins over floats, in double precision unless said otherwise, with lerp over
// whatever the operators accept and rand.
namespace math::expressions::builtins {
namespace {

bool allFloats(const Arguments& arguments) {
  for (const Variable& argument : arguments) {
    if (!argument.is(ValueType::Float)) return false;
  }
  return true;
}

}  // namespace

Variable sqrt(const Arguments& arguments) {
  if (!allFloats(arguments)) return Variable::makeError("sqrt() supports floats only");
  return Variable(std::sqrt(arguments[0].asFloat()));
}

Variable sin(const Arguments& arguments) {
  if (!allFloats(arguments)) return Variable::makeError("sin() supports floats only");
  return Variable(std::sin(arguments[0].asFloat()));
}

Variable cos(const Arguments& arguments) {
  if (!allFloats(arguments)) return Variable::makeError("cos() supports floats only");
  return Variable(std::cos(arguments[0].asFloat()));
}

// Equal arguments and a NaN first argument give the first argument.
Variable min(const Arguments& arguments) {
  if (!allFloats(arguments)) return Variable::makeError("min() supports floats only");
  const double a = arguments[0].asFloat();
  const double b = arguments[1].asFloat();
  return Variable(a > b ? b : a);
}

Variable max(const Arguments& arguments) {
  if (!allFloats(arguments)) return Variable::makeError("max() supports floats only");
  const double a = arguments[0].asFloat();
  const double b = arguments[1].asFloat();
  return Variable(b > a ? b : a);
}

// a + t * (b - a), through the operators, so any types they accept work and their
// failures come back unchanged.
Variable lerp(const Arguments& arguments) {
  const Variable& a = arguments[0];
  return a + arguments[2] * (arguments[1] - a);
}

// The upper bound is tested first: with lo > hi, every x above hi gives hi.
Variable clamp(const Arguments& arguments) {
  if (!allFloats(arguments)) return Variable::makeError("clamp() supports floats only");
  const double x = arguments[0].asFloat();
  const double lo = arguments[1].asFloat();
  const double hi = arguments[2].asFloat();
  return Variable(x > hi ? hi : (x < lo ? lo : x));
}

double unitFromDraws(std::uint32_t first, std::uint32_t second) {
  constexpr double kTwoTo32 = 4294967296.0;
  constexpr double kTwoTo64 = kTwoTo32 * kTwoTo32;
  const double unit = (static_cast<double>(first) + static_cast<double>(second) * kTwoTo32) / kTwoTo64;
  return std::min(unit, std::nextafter(1.0, 0.0));
}

// A fresh engine seeded from the wall clock in 100 ns units on every call: no state is
// shared between calls, so calls within one tick repeat their number.
Variable rand(const Arguments&) {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  const auto ticks = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::mt19937 engine(static_cast<std::uint32_t>(ticks));
  const std::uint32_t first = engine();
  const std::uint32_t second = engine();
  return Variable(unitFromDraws(first, second));
}

Variable abs(const Arguments& arguments) {
  if (!allFloats(arguments)) return Variable::makeError("abs() takes 1 float");
  return Variable(std::fabs(arguments[0].asFloat()));
}

// The remainder with the sign of x, computed in single precision.
Variable mod(const Arguments& arguments) {
  if (!allFloats(arguments)) return Variable::makeError("mod() takes 2 floats");
  const float x = static_cast<float>(arguments[0].asFloat());
  const float y = static_cast<float>(arguments[1].asFloat());
  return Variable(static_cast<double>(std::fmod(x, y)));
}

}  // namespace math::expressions::builtins
