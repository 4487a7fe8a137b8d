/*
 * Compiles expression texts and checks the value or the exact message they give. A large table
 * sends its cases down one path: compile, stop at a parse failure, bind variables by name,
 * evaluate, compare. Further tests cover the nesting limit, bindings that last across evaluations
 * and moves, and compiling on several threads. Variables are owned by their expression and reached
 * through pointers from findVariable, so a text has to compile before anything can be bound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/math/expressions/expression.h"
#include "value_matchers.h"

namespace math::expressions {
namespace {

using testing::failedWith;
using testing::sameValue;

// Taking a double lets the cases write F(7) and still get a float value.
Variable F(double x) { return Variable(x); }
Variable B(bool b) { return Variable(b); }
Variable V2(float x, float y) { return Variable(glm::vec2(x, y)); }
Variable V3(float x, float y, float z) { return Variable(glm::vec3(x, y, z)); }
Variable V4(float x, float y, float z, float w) { return Variable(glm::vec4(x, y, z, w)); }

using Bindings = std::vector<std::pair<std::string, Variable>>;

// The message of a parse failure at a token: the message, the token and its offset,
// then the text with a caret under the token's last character.
std::string at(const std::string& message, const std::string& token, std::size_t offset, const std::string& text) {
  // For a token of several characters the offset is that of its last one: "a&&b" at the start of a
  // text is reported at offset 3, with three spaces before the caret.
  return message + " \"" + token + "\", offset: " + std::to_string(offset) + "\n" + text + "\n" +
         std::string(offset, ' ') + "^\n";
}

const std::string kInvalidToken = "Invalid token. Must be an operator, number, or alpha_numeric variable name:";
const std::string kOutputLeft =
    "Expression contains an error and can't be parsed completely (output stack is not empty - usually this means "
    "unmatched brackets)";

// A parse failure shows up in the compile result. An evaluation failure compiles without complaint
// and shows up in the error of the evaluated value.
enum class Outcome { Value, ParseFailure, EvaluationFailure };

// Only the field that belongs to the outcome is compared: value for Value, message for the two
// failures. Variables missing from bindings keep their starting value of zero.
struct TextCase {
  std::string text;
  Outcome outcome;
  Variable value;
  std::string message;
  Bindings bindings;
};

TextCase gives(std::string text, Variable value, Bindings bindings = {}) {
  return {std::move(text), Outcome::Value, std::move(value), {}, std::move(bindings)};
}
// There are no bindings here, because a refused text leaves no variables to bind.
TextCase refuses(std::string text, std::string message) {
  return {std::move(text), Outcome::ParseFailure, {}, std::move(message), {}};
}
TextCase fails(std::string text, std::string message, Bindings bindings = {}) {
  return {std::move(text), Outcome::EvaluationFailure, {}, std::move(message), std::move(bindings)};
}

std::string operation(const std::string& left, const char* leftType, const char* op, const std::string& right,
                      const char* rightType, const std::string& error) {
  // An operand that is itself an operation is named by its operator, not by its value: 1 + (2 > 2)
  // reads "1(float) + >(bool)". The two spaces before "failed" are part of the message and are
  // compared too.
  return "Operation " + left + "(" + leftType + ") " + op + " " + right + "(" + rightType + ")  failed to compute: " +
         error;
}

// NaN is unequal even to itself under ==, so the NaN case depends on sameValue to accept it as a
// match.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Comparisons and logic share the rank of *, and equal ranks group from the left. So 1 + 2 > 2 is
// 1 + (2 > 2) and fails on float + bool, and 6 == 2 * 3 is (6 == 2) * 3 and fails on bool * float.
// Powers group from the right: 2 ^ 3 ^ 2 is 2 ^ 9 = 512. Unary minus binds tighter than ^, so -2 ^
// 2 is 4, and it works as a multiplication by a float, which is why negating a bool reports bool *
// float.
TEST(ExpressionTextTest, EachTextGivesItsValueOrItsExactMessage) {
  const Variable quat(glm::quat(1, 0, 0, 0));
  // Tokens run on until a character that ends them, so spaces matter: a&&b is one bad token, while
  // (a)&&(b) works because brackets split it. There is no exponent notation, so 1e3 is a variable
  // name, as is 2x. A second point ends the number without an error, giving 1.5 for 1.5.2, and a
  // lone point reads as 0. A missing operand may be blamed on an earlier operator than the
  // incomplete one: 1 + 2 * names the plus at offset 2.
  const TextCase cases[] = {
      // Precedence and associativity: comparisons and logic bind like *.
      gives("1 + 2 * 3", F(7)),
      gives("(1 + 2) * 3", F(9)),
      gives("2 ^ 3 ^ 2", F(512)),
      gives("8 / 4 / 2", F(1)),
      gives("1 - 2 - 3", F(-4)),
      gives("x ^ 2 + x", F(12), {{"x", F(3)}}),
      fails("1 + 2 > 2", operation("1", "float", "+", ">", "bool", "Internal error: Unsupported type")),
      gives("(1 + 2) > 2", B(true)),
      gives("2 * 3 == 6", B(true)),
      fails("6 == 2 * 3", operation("==", "bool", "*", "3", "float", "bool * float is not defined")),
      fails("a > b && c > d", operation(">", "bool", "&&", "c", "float", "bool && float is not defined"),
            {{"a", F(2)}, {"b", F(1)}, {"c", F(1)}, {"d", F(0)}}),
      gives("a > b && c", B(true), {{"a", F(2)}, {"b", F(1)}, {"c", B(true)}}),
      fails("1 < 2 || 0", operation("<", "bool", "||", "0", "float", "bool || float is not defined")),
      // Unary minus and !.
      gives("-2 ^ 2", F(4)),
      gives("- - 3", F(3)),
      gives("a - -b", F(7), {{"a", F(5)}, {"b", F(2)}}),
      gives("2 * -(x)", F(-6), {{"x", F(3)}}),
      gives("-sqrt(4)", F(-2)),
      gives("-v", V3(-1, -2, -3), {{"v", V3(1, 2, 3)}}),
      fails("-q", "glm::quat * float is not defined", {{"q", quat}}),
      fails("-b", "bool * float is not defined", {{"b", B(true)}}),
      gives("!b", B(false), {{"b", B(true)}}),
      gives("!b && b", B(false), {{"b", B(true)}}),
      gives("!(1 > 2)", B(true)),
      fails("1 + !x", operation("1", "float", "+", "!", "float", "Negation is only defined for bool"), {{"x", F(2)}}),
      refuses("a * -!b", at("Missing operand before ", "*", 2, "a * -!b")),
      refuses("1 +", at("Missing operand before ", "+", 2, "1 +")),
      refuses("+1", at("Missing operand before ", "+", 0, "+1")),
      refuses("1 + 2 *", at("Missing operand before ", "+", 2, "1 + 2 *")),
      refuses("!", "An unary operator must be followed by an operand"),
      // Evaluation failures.
      fails("x ^ 2", operation("x", "vec3", "^", "2", "float", "pow is only defined for floats"), {{"x", V3(1, 2, 3)}}),
      fails("2 ^ x", "Right side of the POW operator must be a float", {{"x", V3(1, 2, 3)}}),
      fails("a + b", operation("a", "vec2", "+", "b", "vec3", "glm::vec2 + glm::vec3 is not defined"),
            {{"a", V2(1, 2)}, {"b", V3(1, 2, 3)}}),
      fails("(a + b) * c", operation("+", "vec2", "*", "c", "bool", "glm::vec2 * bool is not defined"),
            {{"a", V2(1, 2)}, {"b", V2(1, 2)}, {"c", B(true)}}),
      // A call passes a failed argument on and fails with its text alone.
      fails("sqrt(a) + 1", "bad", {{"a", Variable::makeError("bad")}}),
      fails("sqrt(-b)", "bool * float is not defined", {{"b", B(true)}}),
      fails("vec2(1, !x)", "Negation is only defined for bool", {{"x", F(2)}}),
      fails("sqrt(v)", "sqrt() supports floats only", {{"v", V2(1, 2)}}),
      fails("clamp(x, sqrt(v), 1)", "sqrt() supports floats only", {{"v", V2(1, 2)}}),
      gives("(-8) ^ (1 / 3)", F(kNaN)),
      gives("0 ^ -1", F(std::numeric_limits<double>::infinity())),
      gives("1 / 0", F(std::numeric_limits<double>::infinity())),
      // Calls and their argument order.
      gives("vec3(1, 2, 3)", V3(1, 2, 3)),
      gives("vec4(1, 2, 3, 4) * 2", V4(2, 4, 6, 8)),
      gives("1 + vec3(vec2(1, 2), 3)", V3(2, 3, 4)),
      gives("min(5, 3) - max(1, 2)", F(1)),
      gives("clamp(a * 2, 0, 1)", F(0.5), {{"a", F(0.25)}}),
      gives("normalize(vec3(x, y, 0))", V3(0.6f, 0.8f, 0), {{"x", F(3)}, {"y", F(4)}}),
      gives("sqrt(sqrt(16))", F(2)),
      gives("sin + sin(x)", F(1), {{"sin", F(1)}, {"x", F(0)}}),
      refuses("foo(1)", "Unknown function: foo"),
      refuses("Sqrt(1)", "Unknown function: Sqrt"),
      refuses("sqrt(1, 2)", "Function: sqrt does not take 2 arguments"),
      refuses("1 + vec3(1)", "Function: vec3 does not take 1 arguments"),
      refuses("rand(1)", "Function: rand does not take 1 arguments"),
      // The tokenizer.
      refuses("x=y", at(kInvalidToken, "=", 1, "x=y")),
      gives("x==y", B(true)),
      refuses("a&&b", at(kInvalidToken, "a&&b", 3, "a&&b")),
      refuses("a &&b", at(kInvalidToken, "&&b", 4, "a &&b")),
      gives("a && b", B(true), {{"a", F(1)}, {"b", F(2)}}),
      gives("(a)&&(b)", B(false), {{"a", F(0)}, {"b", F(2)}}),
      gives("1e3 + 1", F(3), {{"1e3", F(2)}}),
      gives("1.5.2", F(1.5)),
      gives(".5", F(0.5)),
      gives(".", F(0)),
      gives("x.y + _a1 + 2x", F(6), {{"x.y", F(1)}, {"_a1", F(2)}, {"2x", F(3)}}),
      gives("\t1 +\n2 ", F(3)),
      refuses("x\r\n", at(kInvalidToken, "x\r", 1, "x\r\n")),
      refuses("a $ b", "Invalid token. Must be an operator, number, or alpha_numeric variable name: \"$\", offset: 2\n"
                       "a $ b\n  ^\n"),
      refuses("1 = 2", at(kInvalidToken, "=", 2, "1 = 2")),
      // Brackets and commas.
      refuses("", "Expressions evaluating to void are illegal"),
      refuses(" \t\n", "Expressions evaluating to void are illegal"),
      refuses("()", "Expressions evaluating to void are illegal"),
      refuses("(1", at("No matching bracket found for", "(", 0, "(1")),
      refuses("1)", at("No matching bracket found for", ")", 1, "1)")),
      refuses("1 + 2)", at("no matching brackets found", ")", 5, "1 + 2)")),
      refuses("sqrt(1", at("No matching bracket found for", "(", 4, "sqrt(1")),
      refuses("1 2 + 3", at(kOutputLeft, "+", 4, "1 2 + 3")),
      refuses("x y", at("Internal logic error at", "y", 2, "x y")),
      refuses("sqrt(1,)", "Comma must be following a literal or a variable"),
      refuses("clamp(1,,2)", "Comma must be following a literal or a variable"),
      refuses("min(, 1)", "A comma must be followed by an expression"),
      refuses("1 + min(, 1)", "A comma must be followed by an expression"),
      refuses("clamp(1, min(, 2), 3)", "A comma must be followed by an expression"),
      // A call's argument boundary is no operand: inside a call as at the top.
      refuses("sqrt(+2)", at("Missing operand before ", "+", 5, "sqrt(+2)")),
      refuses("1 + sqrt(+2)", at("Missing operand before ", "+", 9, "1 + sqrt(+2)")),
      refuses("1 + sqrt(-)", at("Missing operand before ", "-", 9, "1 + sqrt(-)")),
  };
  for (const TextCase& c : cases) {
    CompiledExpression compiled = Expression::compile(c.text);
    if (c.outcome == Outcome::ParseFailure) {
      EXPECT_FALSE(compiled.result.success) << c.text;
      EXPECT_EQ(compiled.result.message, c.message) << c.text;
      // A refused text leaves an empty expression, so binding and evaluating would have nothing to
      // work on.
      continue;
    }
    ASSERT_TRUE(compiled.result.success) << c.text << ": " << compiled.result.message;
    EXPECT_TRUE(compiled.result.message.empty());
    for (const auto& [name, value] : c.bindings) {
      Variable* variable = compiled.expression.findVariable(name);
      // The pointer is written through next, so a missing variable has to end the test here
      // instead of merely being recorded.
      ASSERT_NE(variable, nullptr) << c.text << ": " << name;
      *variable = value;
    }
    const Variable result = compiled.expression.evaluate();
    if (c.outcome == Outcome::Value) {
      EXPECT_TRUE(sameValue(result, c.value)) << c.text;
    } else {
      EXPECT_TRUE(failedWith(result, c.message)) << c.text;
    }
  }
}

TEST(ExpressionTextTest, NotOfAFloatKeepsTheValueAndCarriesTheMessage) {
  CompiledExpression compiled = Expression::compile("!x");
  compiled.expression.findVariable("x")->set(2.0);
  const Variable result = compiled.expression.evaluate();
  // The result is a value and a failure at once: its type is Float and it holds 2, yet it carries
  // an error. Checking the type alone would miss the failure. This is also why 1 + !x reports its
  // right side as a float.
  ASSERT_TRUE(result.is(ValueType::Float));
  EXPECT_EQ(result.asFloat(), 2.0);
  EXPECT_EQ(result.error(), "Negation is only defined for bool");
}

TEST(ExpressionTextTest, RandIsACallWithoutArgumentsWhereverItStands) {
  // A call without arguments must not take a neighbouring operand as its own: in 1 + rand() the 1
  // belongs to the plus.
  for (const char* text : {"rand()", "rand() + 1", "1 + rand()", "(rand())", "clamp(rand(), 0, 1)", "-rand()"}) {
    CompiledExpression compiled = Expression::compile(text);
    ASSERT_TRUE(compiled.result.success) << text << ": " << compiled.result.message;
    const Variable result = compiled.expression.evaluate();
    ASSERT_TRUE(result.is(ValueType::Float)) << text << ": " << result.error();
    // The bounds are wide enough for all six texts: with rand() in [0, 1), -rand() stays above -1
    // and rand() + 1 stays below 2.
    EXPECT_GE(result.asFloat(), -1.0) << text;
    EXPECT_LT(result.asFloat(), 2.0) << text;
  }
}

// A chain of n additions, "1 + 1 + ... + 1", builds n levels of operators.
std::string additions(int n) {
  std::string text = "1";
  for (int i = 0; i < n; ++i) text += " + 1";
  return text;
}

// For n = 2 this gives abs(abs(-1)), which evaluates to 1 for any n from 1 upwards.
std::string nestedCalls(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "abs(";
  text += "-1";
  return text + std::string(n, ')');
}

TEST(ExpressionDepthTest, TextsUpToTheLimitWorkAndDeeperOnesAreRefused) {
  const int limit = 256;
  CompiledExpression deepest = Expression::compile(additions(limit));
  // A parse message can repeat the whole text, here more than a thousand characters, so only its
  // start is printed.
  ASSERT_TRUE(deepest.result.success) << deepest.result.message.substr(0, 80);
  // 256 additions sum 257 ones, so the value also shows that no level was dropped at the limit.
  EXPECT_TRUE(sameValue(deepest.expression.evaluate(), F(limit + 1)));

  CompiledExpression calls = Expression::compile(nestedCalls(limit - 1));
  ASSERT_TRUE(calls.result.success) << calls.result.message.substr(0, 80);
  EXPECT_TRUE(sameValue(calls.expression.evaluate(), F(1)));

  const std::string refusal = "Expression is nested more than 256 levels deep at";
  // One operator or call past the limit is enough to be refused, and a leading unary minus counts
  // as a level just as a call does.
  for (const std::string& text : {additions(limit + 1), nestedCalls(limit + 1), "-" + nestedCalls(limit)}) {
    CompiledExpression tooDeep = Expression::compile(text);
    EXPECT_FALSE(tooDeep.result.success);
    // Only the fixed beginning is compared, because what follows "at" depends on the text.
    EXPECT_EQ(tooDeep.result.message.substr(0, refusal.size()), refusal);
    EXPECT_TRUE(failedWith(tooDeep.expression.evaluate(), "Expression isn't set"));
  }
  // Brackets alone add no level.
  CompiledExpression brackets = Expression::compile(std::string(2000, '(') + "1" + std::string(2000, ')'));
  EXPECT_TRUE(brackets.result.success);
}

TEST(ExpressionBindingTest, UnboundVariablesReadZeroAndBoundOnesStay) {
  CompiledExpression compiled = Expression::compile("x * 2 + 1");
  Expression expression = std::move(compiled.expression);
  // x has not been bound yet and reads as 0, so the result is 0 * 2 + 1 = 1.
  EXPECT_TRUE(sameValue(expression.evaluate(), F(1)));
  expression.findVariable("x")->set(3.0);
  EXPECT_TRUE(sameValue(expression.evaluate(), F(7)));
  // Evaluating again without binding gives 3 * 2 + 1 = 7 once more: evaluation does not use up or
  // reset the bound value.
  EXPECT_TRUE(sameValue(expression.evaluate(), F(7)));
  EXPECT_EQ(expression.getText(), "x * 2 + 1");
}

TEST(ExpressionBindingTest, FindVariableMatchesExactlyAndKeepsItsPointer) {
  CompiledExpression compiled = Expression::compile("x + 1");
  Variable* x = compiled.expression.findVariable("x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(compiled.expression.findVariable("x"), x);
  // Names are matched byte for byte, without folding case or trimming spaces, and a miss gives
  // null, not a new variable.
  EXPECT_EQ(compiled.expression.findVariable("X"), nullptr);
  EXPECT_EQ(compiled.expression.findVariable("x "), nullptr);
  EXPECT_EQ(compiled.expression.findVariable(""), nullptr);
  // Moving the handle keeps the variables where they are.
  Expression moved = std::move(compiled.expression);
  // The move leaves the source handle empty, so from here on the expression is reached through
  // moved.
  EXPECT_FALSE(compiled.expression.isInitialized());
  EXPECT_EQ(moved.findVariable("x"), x);
  x->set(4.0);
  EXPECT_TRUE(sameValue(moved.evaluate(), F(5)));
}

TEST(ExpressionBindingTest, VariablesAreListedOnceEachInByteOrderWithTheirTypes) {
  CompiledExpression compiled = Expression::compile("b + a * b + ab + B");
  auto variables = compiled.expression.getVariables();
  ASSERT_EQ(variables.size(), 4u);
  // Byte order puts capitals before small letters: "B" is 66 and "a" is 97. The text uses b twice,
  // but it is listed once.
  EXPECT_EQ(variables[0].name, "B");
  EXPECT_EQ(variables[1].name, "a");
  EXPECT_EQ(variables[2].name, "ab");
  EXPECT_EQ(variables[3].name, "b");
  for (const auto& variable : variables) EXPECT_EQ(variable.typeIndex, 0) << variable.name;

  *compiled.expression.findVariable("a") = V3(1, 2, 3);
  // The type index follows the value bound at the time of the call: assigning a vec3 turns it from
  // 0 into 2.
  EXPECT_EQ(compiled.expression.getVariables()[1].typeIndex, 2);
}

TEST(ExpressionBindingTest, EvaluationChangesNoVariable) {
  CompiledExpression compiled = Expression::compile("!b");
  Variable* b = compiled.expression.findVariable("b");
  b->set(true);
  // If ! wrote its result back into b, the three rounds would give false, true, false.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(sameValue(compiled.expression.evaluate(), B(false)));
  EXPECT_TRUE(sameValue(*b, B(true)));

  CompiledExpression power = Expression::compile("x ^ 2");
  Variable* x = power.expression.findVariable("x");
  *x = V3(1, 2, 3);
  // The vec3 makes the power fail, and the next check proves that x was not overwritten on the
  // failing path either.
  EXPECT_TRUE(power.expression.evaluate().failed());
  EXPECT_TRUE(sameValue(*x, V3(1, 2, 3)));
  // A failed evaluation leaves nothing behind.
  x->set(3.0);
  EXPECT_TRUE(sameValue(power.expression.evaluate(), F(9)));
}

TEST(ExpressionBindingTest, ConstantTextGivesTheSameValueEveryTime) {
  CompiledExpression compiled = Expression::compile("2 ^ 3");
  // A result stored over the literal 2 would turn the second round into 8 ^ 3 = 512.
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(sameValue(compiled.expression.evaluate(), F(8))) << i;
}

TEST(ExpressionBindingTest, TextThatDoesNotParseLeavesAnEmptyExpression) {
  CompiledExpression compiled = Expression::compile("a + (b");
  EXPECT_FALSE(compiled.result.success);
  // isInitialized() says only that the handle owns an expression, even an empty one. Whether the
  // text parsed is told by result.success.
  EXPECT_TRUE(compiled.expression.isInitialized());
  EXPECT_EQ(compiled.expression.getText(), "");
  EXPECT_TRUE(compiled.expression.getVariables().empty());
  EXPECT_EQ(compiled.expression.findVariable("a"), nullptr);
  EXPECT_TRUE(failedWith(compiled.expression.evaluate(), "Expression isn't set"));
}

TEST(ExpressionBindingTest, EmptyHandleOwnsNothing) {
  // A default handle differs from the one left by a failed parse, which does count as initialized.
  const Expression empty;
  EXPECT_FALSE(empty.isInitialized());
}

// Expressions on several threads share only the function table.
TEST(ExpressionThreadsTest, ExpressionsCompileAndEvaluateOnSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  // The results are sized before the threads start, so the storage does not move while they run,
  // and each thread writes only its own element.
  std::vector<double> results(4);
  for (int i = 0; i < 4; ++i) {
    // i is captured by value, because the loop changes it while earlier threads may still be
    // starting.
    threads.emplace_back([i, &results] {
      CompiledExpression compiled = Expression::compile("clamp(x * 2, 0, 10) + sqrt(y)");
      compiled.expression.findVariable("x")->set(static_cast<double>(i));
      compiled.expression.findVariable("y")->set(4.0);
      for (int n = 0; n < 100; ++n) results[i] = compiled.expression.evaluate().asFloat();
    });
  }
  // The join has to come before the results are read, as it is what makes the threads' writes
  // visible here.
  for (auto& thread : threads) thread.join();
  // For i = 3, clamp(6, 0, 10) + sqrt(4) = 8, which is 2 * 3 + 2. With i at most 3, the clamp does
  // not cut anything off.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(results[i], 2.0 * i + 2.0);
}

}  // namespace
}  // namespace math::expressions
