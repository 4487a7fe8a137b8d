/*
 * Checks the operators on Variable in two ways: by type, over every pairing of the sample values,
 * and by value, over hand-worked cases. The type test runs the entries of kOperators against
 * samples() and asks definedPairs() whether a pair should work and which type it should give; a
 * pair absent there must fail with a message. Arithmetic that acts on components is also
 * recomputed in plain floats by matchesComponentwise(). Matrix products, inverses, quaternions and
 * double-precision floats do not fit that scheme and are covered by the value cases. Further tests
 * fix how failed and empty operands behave.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/math/expressions/operators.h"
#include "value_matchers.h"

namespace math::expressions {
namespace {

using testing::failedWith;
using testing::sameValue;
using T = ValueType;

// The symbol does more than label output: it selects the table in definedPairs(), the arithmetic
// in scalar() and the middle of the expected message. It must therefore match the operator that
// apply really calls.
struct Operator {
  const char* symbol;
  Variable (*apply)(const Variable&, const Variable&);
};

const Operator kOperators[] = {
    {"+", [](const Variable& a, const Variable& b) { return a + b; }},
    {"-", [](const Variable& a, const Variable& b) { return a - b; }},
    {"*", [](const Variable& a, const Variable& b) { return a * b; }},
    {"/", [](const Variable& a, const Variable& b) { return a / b; }},
    {"==", [](const Variable& a, const Variable& b) { return a == b; }},
    {"!=", [](const Variable& a, const Variable& b) { return a != b; }},
    {">", [](const Variable& a, const Variable& b) { return a > b; }},
    {">=", [](const Variable& a, const Variable& b) { return a >= b; }},
    {"<", [](const Variable& a, const Variable& b) { return a < b; }},
    {"<=", [](const Variable& a, const Variable& b) { return a <= b; }},
    {"&&", [](const Variable& a, const Variable& b) { return a && b; }},
    {"||", [](const Variable& a, const Variable& b) { return a || b; }},
};

// Turns the x axis onto the y axis. Its components are about w = 0.7071 and z = 0.7071, with x and
// y zero.
const glm::quat kQuarterTurnZ = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1));
// glm stores matrices by column, so the offset sits in the fourth column, (1, 2, 3, 1), with the
// identity in the other three.
const glm::mat4 kTranslation = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));

// One sample of each type, with the name the operators' messages give it.
struct Sample {
  Variable value;
  const char* messageName;
};
// The map is built on the first call, which comes from a running test, when the constants above
// are already initialised. A type added here is at once paired with the others under every
// operator in kOperators.
const std::map<T, Sample>& samples() {
  static const std::map<T, Sample> all = {
      {T::Float, {Variable(2.0), "float"}},
      {T::Vec2, {Variable(glm::vec2(1, 2)), "glm::vec2"}},
      {T::Vec3, {Variable(glm::vec3(1, 2, 3)), "glm::vec3"}},
      {T::Vec4, {Variable(glm::vec4(1, 2, 3, 4)), "glm::vec4"}},
      {T::Quat, {Variable(kQuarterTurnZ), "glm::quat"}},
      {T::Mat4x4, {Variable(kTranslation), "glm::mat4x4"}},
      {T::Bool, {Variable(true), "bool"}},
  };
  return all;
}

using Pairs = std::map<std::pair<T, T>, T>;

// Keys are (left type, right type) and the mapped value is the result type. Order matters, so
// float with vec2 and vec2 with float are separate entries. A pair left out counts as refused:
// these 13 entries leave 36 of the 49 sample pairs to fail under + and -.
Pairs additive() {
  return {{{T::Float, T::Float}, T::Float}, {{T::Float, T::Vec2}, T::Vec2},  {{T::Float, T::Vec3}, T::Vec3},
          {{T::Float, T::Vec4}, T::Vec4},   {{T::Vec2, T::Float}, T::Vec2},  {{T::Vec3, T::Float}, T::Vec3},
          {{T::Vec4, T::Float}, T::Vec4},   {{T::Vec2, T::Vec2}, T::Vec2},   {{T::Vec3, T::Vec3}, T::Vec3},
          {{T::Vec4, T::Vec4}, T::Vec4},    {{T::Float, T::Mat4x4}, T::Mat4x4}, {{T::Mat4x4, T::Float}, T::Mat4x4},
          {{T::Mat4x4, T::Mat4x4}, T::Mat4x4}};
}

// Starts from the additive pairs and adds the matrix and vec4 products in both orders. The
// quaternion pairs are added for * only; division is asked for with false, so any quaternion
// operand of / must be refused.
Pairs multiplicative(bool quaternions) {
  Pairs pairs = additive();
  pairs[{T::Mat4x4, T::Vec4}] = T::Vec4;
  pairs[{T::Vec4, T::Mat4x4}] = T::Vec4;
  if (quaternions) {
    pairs[{T::Quat, T::Quat}] = T::Quat;
    pairs[{T::Quat, T::Vec3}] = T::Vec3;
    pairs[{T::Vec3, T::Quat}] = T::Vec3;
    pairs[{T::Quat, T::Vec4}] = T::Vec4;
    pairs[{T::Vec4, T::Quat}] = T::Vec4;
  }
  return pairs;
}

// Also serves && and ||, which accept the same operands: two floats or two bools, but no mixture
// of them.
const Pairs kEquality = {{{T::Float, T::Float}, T::Bool}, {{T::Bool, T::Bool}, T::Bool}};
const Pairs kOrdering = {{{T::Float, T::Float}, T::Bool}};

// at() throws for a symbol without an entry, so an operator added to kOperators needs a row here
// as well.
const Pairs& definedPairs(const std::string& symbol) {
  static const std::map<std::string, Pairs> bySymbol = {
      {"+", additive()},  {"-", additive()}, {"*", multiplicative(true)}, {"/", multiplicative(false)},
      {"==", kEquality},  {"!=", kEquality}, {">", kOrdering},           {">=", kOrdering},
      {"<", kOrdering},   {"<=", kOrdering}, {"&&", kEquality},          {"||", kEquality},
  };
  return bySymbol.at(symbol);
}

// The components of a sample as single-precision floats (a float gives one).
std::vector<float> components(const Variable& value) {
  switch (value.type()) {
    case T::Float: return {static_cast<float>(value.asFloat())};
    case T::Vec2: return {value.asVec2().x, value.asVec2().y};
    case T::Vec3: return {value.asVec3().x, value.asVec3().y, value.asVec3().z};
    case T::Vec4: return {value.asVec4().x, value.asVec4().y, value.asVec4().z, value.asVec4().w};
    case T::Mat4x4: {
      // The sixteen floats lie in one contiguous block, column after column. Both operands and the
      // result are read in this order, so equal indexes mean the same element.
      const float* first = &value.asMat4x4()[0][0];
      return std::vector<float>(first, first + 16);
    }
    // Quaternions and bools give an empty list. componentwise() turns away quaternions, and no
    // arithmetic table defines a pair with a bool, so matchesComponentwise() does not index into
    // an empty operand.
    default: return {};
  }
}

// Any symbol other than the first three is taken as division, so callers must pass only the four
// arithmetic ones, which componentwise() ensures.
float scalar(const std::string& symbol, float a, float b) {
  if (symbol == "+") return a + b;
  if (symbol == "-") return a - b;
  if (symbol == "*") return a * b;
  return a / b;
}

// The arithmetic pairs that work component by component, a float meeting every
// component; the matrix product and the inverses are checked by value below.
bool componentwise(const std::string& symbol, T left, T right) {
  const bool arithmetic = symbol == "+" || symbol == "-" || symbol == "*" || symbol == "/";
  // Covers matrix with matrix and matrix with vec4 under * and /, where the result is a
  // linear-algebra product or uses an inverse. Matrix + matrix stays componentwise, and so does a
  // matrix multiplied or divided by a float.
  const bool special = (symbol == "*" || symbol == "/") && (left == T::Mat4x4 || right == T::Mat4x4) &&
                       left != T::Float && right != T::Float;
  // Two floats are left out because they are computed in double precision, while the comparison
  // here works in single precision.
  return arithmetic && !special && left != T::Quat && right != T::Quat && !(left == T::Float && right == T::Float);
}

::testing::AssertionResult matchesComponentwise(const std::string& symbol, const Variable& left, const Variable& right,
                                                const Variable& result) {
  const std::vector<float> a = components(left);
  const std::vector<float> b = components(right);
  const std::vector<float> actual = components(result);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // An operand with one component is reused for each index. For 2.0 - vec3(1, 2, 3), a stays at
    // index 0 while b advances, giving 1, 0 and -1.
    const float expected = scalar(symbol, a[a.size() == 1 ? 0 : i], b[b.size() == 1 ? 0 : i]);
    if (!testing::near(actual[i], expected, 1e-6f)) {
      return ::testing::AssertionFailure() << "component " << i << ": " << actual[i] << " != " << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(OperatorTypesTest, EveryPairIsDefinedAsTheTablesSayOrRefusedWithItsMessage) {
  for (const Operator& op : kOperators) {
    const Pairs& defined = definedPairs(op.symbol);
    for (const auto& [leftType, left] : samples()) {
      for (const auto& [rightType, right] : samples()) {
        const Variable result = op.apply(left.value, right.value);
        const std::string pair = std::string(left.messageName) + " " + op.symbol + " " + right.messageName;
        if (auto found = defined.find({leftType, rightType}); found != defined.end()) {
          EXPECT_FALSE(result.failed()) << pair << ": " << result.error();
          EXPECT_EQ(result.type(), found->second) << pair;
          if (componentwise(op.symbol, leftType, rightType)) {
            EXPECT_TRUE(matchesComponentwise(op.symbol, left.value, right.value, result)) << pair;
          }
        } else if (leftType == T::Float && rightType == T::Bool) {
          // A bool to the right of a float gets the internal error instead of a message naming the
          // pair. The reverse order, bool then float, takes the ordinary branch below.
          EXPECT_TRUE(failedWith(result, "Internal error: Unsupported type")) << pair;
        } else {
          EXPECT_TRUE(failedWith(result, pair + " is not defined"));
        }
      }
    }
  }
}

// The texts are spelled out whole here, independent of the string that the previous test assembles
// from samples(). The first two checks show that swapping the operands changes the kind of
// message.
TEST(OperatorTypesTest, MessagesReadAsWritten) {
  const Variable q(kQuarterTurnZ);
  const Variable two(2.0);
  EXPECT_TRUE(failedWith(Variable(true) + two, "bool + float is not defined"));
  EXPECT_TRUE(failedWith(two + Variable(true), "Internal error: Unsupported type"));
  EXPECT_TRUE(failedWith(q + q, "glm::quat + glm::quat is not defined"));
  EXPECT_TRUE(failedWith(two * q, "float * glm::quat is not defined"));
  EXPECT_TRUE(failedWith(q * two, "glm::quat * float is not defined"));
  EXPECT_TRUE(failedWith(Variable(glm::vec3(1)) + Variable(glm::vec2(1)), "glm::vec3 + glm::vec2 is not defined"));
  EXPECT_TRUE(failedWith(Variable(glm::vec2(1)) == Variable(glm::vec2(1)), "glm::vec2 == glm::vec2 is not defined"));
  EXPECT_TRUE(failedWith(Variable(kTranslation) == Variable(kTranslation), "glm::mat4x4 == glm::mat4x4 is not defined"));
  EXPECT_TRUE(failedWith(Variable(true) < Variable(false), "bool < bool is not defined"));
  EXPECT_TRUE(failedWith(Variable(true) || two, "bool || float is not defined"));
  EXPECT_TRUE(failedWith(Variable(true) && two, "bool && float is not defined"));
}

TEST(OperatorTypesTest, OperandOfNoTypeIsAnInternalError) {
  for (const Operator& op : kOperators) {
    EXPECT_TRUE(failedWith(op.apply(Variable::makeEmpty(), Variable(true)), "Internal error: Unsupported type")) << op.symbol;
    // An empty operand is caught on the right as well, even after a valid vector on the left, and
    // is not reported as an undefined pair.
    EXPECT_TRUE(failedWith(op.apply(Variable(glm::vec2(1)), Variable::makeEmpty()), "Internal error: Unsupported type"));
  }
}

TEST(OperatorTypesTest, FailedOperandsPassThroughLeftFirst) {
  const Variable leftFailure = Variable::makeError("left failed");
  const Variable rightFailure = Variable::makeError("right failed");
  for (const Operator& op : kOperators) {
    EXPECT_TRUE(failedWith(op.apply(leftFailure, rightFailure), "left failed")) << op.symbol;
    EXPECT_TRUE(failedWith(op.apply(Variable(glm::vec2(1)), rightFailure), "right failed")) << op.symbol;
    // For ||, a true left operand would settle a built-in expression. An overloaded || evaluates
    // both sides, and here the failure on the right still becomes the result.
    EXPECT_TRUE(failedWith(op.apply(Variable(true), rightFailure), "right failed")) << op.symbol;
  }
  // A failure keeps the type and value it was made with, not only its text.
  Variable failedVector(glm::vec3(1, 2, 3));
  failedVector.setError("vector failed");
  // The product is not carried out: the vector stays (1, 2, 3) instead of becoming (2, 4, 6), and
  // the error text comes along unchanged.
  const Variable passed = failedVector * Variable(2.0);
  EXPECT_EQ(passed.type(), T::Vec3);
  EXPECT_EQ(passed.asVec3(), glm::vec3(1, 2, 3));
  EXPECT_EQ(passed.error(), "vector failed");
}

struct ValueCase {
  const char* name;
  // Several cases capture local matrices or numbers, which a plain function pointer such as
  // Operator::apply could not hold. The operators run only when the loop below calls compute.
  std::function<Variable()> compute;
  Variable expected;
};

Variable F(double x) { return Variable(x); }
Variable B(bool b) { return Variable(b); }
Variable V2(float x, float y) { return Variable(glm::vec2(x, y)); }
Variable V3(float x, float y, float z) { return Variable(glm::vec3(x, y, z)); }
Variable V4(float x, float y, float z, float w) { return Variable(glm::vec4(x, y, z, w)); }
Variable Q(const glm::quat& q) { return Variable(q); }
Variable M(const glm::mat4& m) { return Variable(m); }

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Vector components are floats and need this one; the scalar result of 1 / 0 is a double and is
// compared with kInf.
const float kInfF = std::numeric_limits<float>::infinity();

TEST(OperatorValuesTest, SampleOfEachDefinedCase) {
  // Scaling and translation do not commute, which exposes the order of the product. Translation
  // times scale keeps (1, 2, 3) in the last column; the other way round it would be (2, 4, 6).
  const glm::mat4 scale = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
  const glm::mat4 base(glm::vec4(1, 2, 3, 4), glm::vec4(5, 6, 7, 8), glm::vec4(9, 10, 11, 12), glm::vec4(13, 14, 15, 16));
  const glm::quat q = kQuarterTurnZ;
  // Used in the round trip q * (v * q). That quaternion's squares sum to 0.88, so it is normalised
  // first; otherwise the two products would not be pure rotations that cancel.
  const float h = std::sqrt(0.5f);
  // Division by a matrix multiplies by its inverse on the matching side. The inverse translation
  // has last column (-1, -2, -3, 1), so vec4(1, 0, 0, 0) / kTranslation has w = -1, and
  // kTranslation / vec4(1, 2, 3, 1) returns to (0, 0, 0, 1). For the quaternion (w 1, z 1) and v =
  // (1, 0, 0), v + 2 * (w * (u x v) + u x (u x v)) is (1, 0, 0) + 2 * (-1, 1, 0) = (-1, 2, 0); a
  // normalised one would give (0, 1, 0).
  const ValueCase cases[] = {
      {"float + float in double precision", [] { return F(0.1) + F(0.2); }, F(0.1 + 0.2)},
      {"float - float", [] { return F(1) - F(3); }, F(-2)},
      {"float * float", [] { return F(1.5) * F(4); }, F(6)},
      {"float / float", [] { return F(1) / F(3); }, F(1.0 / 3.0)},
      {"float + vec2 rounds the float", [] { return F(0.1) + V2(0, 1); }, V2(0.1f, 1.1f)},
      {"float - vec3", [] { return F(2) - V3(1, 2, 3); }, V3(1, 0, -1)},
      {"vec4 - float", [] { return V4(1, 2, 3, 4) - F(1); }, V4(0, 1, 2, 3)},
      {"vec2 * vec2 component by component", [] { return V2(2, 3) * V2(4, 5); }, V2(8, 15)},
      {"float / vec2", [] { return F(1) / V2(2, 4); }, V2(0.5f, 0.25f)},
      {"vec3 / vec3", [] { return V3(2, 4, 6) / V3(2, 2, 2); }, V3(1, 2, 3)},
      {"float - mat4x4", [base] { return F(1) - M(base); }, M(glm::mat4(glm::vec4(0, -1, -2, -3), glm::vec4(-4, -5, -6, -7), glm::vec4(-8, -9, -10, -11), glm::vec4(-12, -13, -14, -15)))},
      {"mat4x4 + mat4x4 element by element", [base] { return M(base) + M(base); }, M(base * 2.0f)},
      {"float / mat4x4 element by element", [] { return F(12) / M(glm::mat4(glm::vec4(1, 2, 3, 4), glm::vec4(6), glm::vec4(12), glm::vec4(24))); }, M(glm::mat4(glm::vec4(12, 6, 4, 3), glm::vec4(2), glm::vec4(1), glm::vec4(0.5f)))},
      {"mat4x4 * mat4x4 is the matrix product", [scale] { return M(kTranslation) * M(scale); }, M(glm::mat4(glm::vec4(2, 0, 0, 0), glm::vec4(0, 2, 0, 0), glm::vec4(0, 0, 2, 0), glm::vec4(1, 2, 3, 1)))},
      {"mat4x4 * vec4 takes a column", [] { return M(kTranslation) * V4(0, 0, 0, 1); }, V4(1, 2, 3, 1)},
      {"vec4 * mat4x4 takes a row", [] { return V4(1, 0, 0, 0) * M(kTranslation); }, V4(1, 0, 0, 1)},
      {"mat4x4 / mat4x4 multiplies by the inverse", [] { return M(kTranslation) / M(kTranslation); }, M(glm::mat4(1.0f))},
      {"mat4x4 / vec4", [] { return M(kTranslation) / V4(1, 2, 3, 1); }, V4(0, 0, 0, 1)},
      {"vec4 / mat4x4", [] { return V4(1, 0, 0, 0) / M(kTranslation); }, V4(1, 0, 0, -1)},
      {"quat * quat is the Hamilton product", [q] { return Q(q) * Q(q); }, Q(glm::quat(0, 0, 0, 1))},
      {"quat * quat in order", [] { return Q(glm::quat(0, 1, 0, 0)) * Q(glm::quat(0, 0, 1, 0)); }, Q(glm::quat(0, 0, 0, 1))},
      {"quat * vec3 rotates", [q] { return Q(q) * V3(1, 0, 0); }, V3(0, 1, 0)},
      {"vec3 * quat rotates by the inverse", [q] { return V3(1, 0, 0) * Q(q); }, V3(0, -1, 0)},
      {"quat * vec4 keeps w", [q] { return Q(q) * V4(1, 0, 0, 7); }, V4(0, 1, 0, 7)},
      {"vec4 * quat keeps w", [q] { return V4(1, 0, 0, 7) * Q(q); }, V4(0, -1, 0, 7)},
      {"quat * vec3 does not normalise the quat", [] { return Q(glm::quat(1, 0, 0, 1)) * V3(1, 0, 0); }, V3(-1, 2, 0)},
      {"identity quat leaves a vec3", [] { return Q(glm::quat(1, 0, 0, 0)) * V3(4, 5, 6); }, V3(4, 5, 6)},
      {"q * (v * q) gives v back", [h] { const Variable r = Q(glm::normalize(glm::quat(0.3f, h, 0.2f, -0.5f))); return r * (V3(1, 2, 3) * r); }, V3(1, 2, 3)},
      {"1 / 0 is +infinity", [] { return F(1) / F(0); }, F(kInf)},
      {"vec2 / 0 is infinite", [] { return V2(1, 1) / F(0); }, V2(kInfF, kInfF)},
      {"== floats", [] { return F(2) == F(2); }, B(true)},
      {"== bools", [] { return B(false) == B(false); }, B(true)},
      {"!= bools", [] { return B(true) != B(false); }, B(true)},
      {"NaN == NaN", [] { return F(kNaN) == F(kNaN); }, B(false)},
      {"NaN != NaN", [] { return F(kNaN) != F(kNaN); }, B(true)},
      {"NaN > 1", [] { return F(kNaN) > F(1); }, B(false)},
      {"NaN <= 1", [] { return F(kNaN) <= F(1); }, B(false)},
      {"> in double precision", [] { return F(1.0 + 1e-12) > F(1.0); }, B(true)},
      {">=", [] { return F(1) >= F(1); }, B(true)},
      {"<", [] { return F(2) < F(1); }, B(false)},
      {"NaN && 1 counts NaN as true", [] { return F(kNaN) && F(1); }, B(true)},
      {"0 && 1", [] { return F(0) && F(1); }, B(false)},
      {"0 || -3", [] { return F(0) || F(-3); }, B(true)},
      {"0 || 0", [] { return F(0) || F(0); }, B(false)},
      {"true && false", [] { return B(true) && B(false); }, B(false)},
      {"false || true", [] { return B(false) || B(true); }, B(true)},
  };
  for (const ValueCase& c : cases) EXPECT_TRUE(sameValue(c.compute(), c.expected)) << c.name;
}

TEST(OperatorValuesTest, FloatsKeepDoublePrecisionUntilTheyMeetAVector) {
  EXPECT_EQ((F(0.1) + F(0.2)).asFloat(), 0.1 + 0.2);
  // A double can hold 1 + 1e-10, but a float cannot, as its steps near 1 are about 1.2e-7. That is
  // why the same sum with a vec2 on the next line gives exactly 1. These checks compare exactly,
  // since a tolerance would hide the difference.
  EXPECT_EQ((F(1e-10) + F(1)).asFloat(), 1.0 + 1e-10);
  EXPECT_EQ((F(1e-10) + V2(1, 1)).asVec2(), glm::vec2(1, 1));
  EXPECT_EQ((V3(0, 0, 0) + F(0.1)).asVec3(), glm::vec3(0.1f));
}

TEST(OperatorValuesTest, DividingBySingularMatrixSucceedsWithNonFiniteElements) {
  // The determinant is 0, so the inverse multiplies zero cofactors by 1 / 0, which gives NaN. The
  // operator reports no failure for this, so an expression that divides by a singular matrix has
  // to look at the elements to notice it.
  const Variable result = Variable(glm::mat4(1.0f)) / Variable(glm::mat4(0.0f));
  ASSERT_FALSE(result.failed());
  ASSERT_EQ(result.type(), T::Mat4x4);
  EXPECT_FALSE(std::isfinite(result.asMat4x4()[0][0]));
}

}  // namespace
}  // namespace math::expressions
