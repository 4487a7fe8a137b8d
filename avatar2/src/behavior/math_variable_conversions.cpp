/*
 * Installs, both ways, the conversions between expression variables and the plain graph value
 * types. A value going into a variable replaces its content but not its name, which lives in the
 * variable's error text; a variable of the wrong kind is read out as a marker: NaN, false or the
 * lowest integer.
 */
#include "behavior/math_variable_conversions.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "behavior/data_type.h"
#include "behavior/value_types.h"
#include "core/math/expressions/variable.h"

namespace avatar::behavior {
namespace {

using math::expressions::ValueType;
using math::expressions::Variable;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Sets the variable's value; its text (the name) stays.
template <typename V>
void setKeepingName(Variable& variable, const V& value) {
  // Taken by value before set() changes the variable, then put back if there was one.
  std::string name = variable.error();
  variable.set(value);
  if (!name.empty()) variable.setError(name);
}

// The number truncated toward zero; a variable without a number, NaN or a number out
// of range gives the lowest value of the type.
template <typename Integer>
Integer toInteger(const Variable& variable) {
  constexpr Integer lowest = std::numeric_limits<Integer>::lowest();
  if (!variable.is(ValueType::Float)) return lowest;
  const double truncated = std::trunc(variable.asFloat());
  const double limit = std::ldexp(1.0, std::numeric_limits<Integer>::digits);  // 2^31 or 2^63
  // Written as a negation so that NaN, which fails both comparisons, is caught too. The upper
  // bound is exclusive: for 32 bits, 2147483647.9 truncates to 2147483647 and passes, while
  // 2147483648 does not fit; -2147483648 does.
  if (!(truncated >= -limit && truncated < limit)) return lowest;
  return static_cast<Integer>(truncated);
}

template <typename From, typename To, typename F>
void add(F function) {
  // dataTypeOf is null for an unregistered type, so both types must be registered before this
  // runs.
  const_cast<DataType*>(dataTypeOf<From>)->addConversion(dataTypeOf<To>, [function](const void* from, void* to) {
    function(*static_cast<const From*>(from), *static_cast<To*>(to));
  });
}

}  // namespace

void registerMathVariableConversions() {
  add<bool, Variable>([](bool from, Variable& to) { setKeepingName(to, from); });
  // A number is not read as a truth value: 1.0 gives false.
  add<Variable, bool>([](const Variable& from, bool& to) { to = from.is(ValueType::Bool) && from.asBool(); });
  add<float, Variable>([](float from, Variable& to) { setKeepingName(to, static_cast<double>(from)); });
  add<Variable, float>([](const Variable& from, float& to) {
    to = from.is(ValueType::Float) ? static_cast<float>(from.asFloat()) : kNaN;
  });
  add<std::int32_t, Variable>([](std::int32_t from, Variable& to) { setKeepingName(to, static_cast<double>(from)); });
  add<Variable, std::int32_t>([](const Variable& from, std::int32_t& to) { to = toInteger<std::int32_t>(from); });
  // A double holds integers exactly up to 2^53, so 9007199254740993 comes back as
  // 9007199254740992.
  add<std::int64_t, Variable>([](std::int64_t from, Variable& to) { setKeepingName(to, static_cast<double>(from)); });
  add<Variable, std::int64_t>([](const Variable& from, std::int64_t& to) { to = toInteger<std::int64_t>(from); });
  add<Quat, Variable>([](const Quat& from, Variable& to) { setKeepingName(to, static_cast<const glm::quat&>(from)); });
  add<Variable, Quat>([](const Variable& from, Quat& to) {
    to = from.is(ValueType::Quat) ? Quat(from.asQuat()) : Quat(kNaN, kNaN, kNaN, kNaN);
  });
  add<Vec3f, Variable>([](const Vec3f& from, Variable& to) { setKeepingName(to, static_cast<const glm::vec3&>(from)); });
  add<Variable, Vec3f>([](const Variable& from, Vec3f& to) {
    to = from.is(ValueType::Vec3) ? Vec3f(from.asVec3()) : Vec3f(kNaN, kNaN, kNaN);
  });
  add<Vec4f, Variable>([](const Vec4f& from, Variable& to) { setKeepingName(to, static_cast<const glm::vec4&>(from)); });
  add<Variable, Vec4f>([](const Variable& from, Vec4f& to) {
    to = from.is(ValueType::Vec4) ? Vec4f(from.asVec4()) : Vec4f(kNaN, kNaN, kNaN, kNaN);
  });
}

}  // namespace avatar::behavior
