/*
 * Tests the commands that write a channel or transform from an input value: sampled curves, a
 * linear factor and a math expression. A command holds references to the test's local variables,
 * and execute reads and writes through them, so a test can change a local and run the same command
 * again. The curve and linear commands add to their output, while the expression command assigns
 * it.
 */
#include <limits>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "rig_fixtures.h"
#include "rig/channel_curve_nodes.h"
#include "rig/channel_math_expression_constraint.h"

namespace {

using namespace rig_test;

// Sets just the pointer, so the variable must outlive the command. Callers spell out refTo<const
// float> for inputs, because deduction from a plain float pointer would give the writable form.
template <typename T>
runtime_rig::IndexedValueRef<T> refTo(T* value) {
  runtime_rig::IndexedValueRef<T> ref;
  ref.value = value;
  return ref;
}

// Samples are spread evenly over inputs 0 to 1. For {0, 1, 0} at 0.75 the position is 0.75 * 2 =
// 1.5, halfway along the second segment, which gives 0.5. Outside that range the end segment is
// continued: {0, 10} at 1.5 gives 15 and at -1 gives -10.
TEST(ChannelCurve, SamplesAndExtrapolatesItsSegments) {
  const struct {
    std::vector<float> samples;
    float input;
    float added;
  } cases[] = {
      {{0, 10}, 0.25f, 2.5f}, {{0, 10}, 1.5f, 15.0f}, {{0, 10}, -1.0f, -10.0f},
      {{0, 1, 0}, 0.5f, 1.0f}, {{0, 1, 0}, 0.75f, 0.5f}, {{0, 1, 0}, 1.0f, 0.0f},
  };
  for (const auto& c : cases) {
    float input = c.input;
    // Starting at 1 instead of 0 shows that the command adds to the output rather than replacing
    // it.
    float output = 1.0f;
    runtime_rig::ChannelCurveAccumulate curve(refTo(&output), refTo<const float>(&input), c.samples);
    curve.execute();
    EXPECT_FLOAT_EQ(output, 1.0f + c.added) << c.input;
  }
}

// Picking a segment turns a float into an index, and in C++ that conversion is undefined for NaN
// or values the integer cannot hold. No result is compared; the test is that both commands run
// through.
TEST(ChannelCurve, InputsOutsideAnyIntegerRangeStayDefined) {
  for (float input : {std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f, std::numeric_limits<float>::infinity()}) {
    float output = 0.0f;
    runtime_rig::ChannelCurveAccumulate curve(refTo(&output), refTo<const float>(&input), {0.0f, 1.0f, 0.0f});
    curve.execute();  // the sanitizer presets catch an out-of-range conversion here
    math::Transform moved;
    runtime_rig::TransformCurveAccumulate transformCurve(refTo(&moved), refTo<const float>(&input),
                                                         {at(0, 0, 0), at(1, 0, 0)});
    transformCurve.execute();
  }
}

TEST(ChannelCurve, TooFewSamplesAreReportedAndAddNothing) {
  LogCapture log;
  float input = 0.5f;
  float output = 2.0f;
  runtime_rig::ChannelCurveAccumulate curve(refTo(&output), refTo<const float>(&input), {4.0f});
  // The report comes from the constructor, before anything executes. A single sample makes no
  // segment, so execute then leaves the output at 2.
  EXPECT_EQ(log.texts(logger::Level::Critical),
            (std::vector<std::string>{"RigGraph::The sample set should contain at least 2 elements"}));
  curve.execute();
  EXPECT_EQ(output, 2.0f);
}

TEST(ChannelCurve, LinearAddsTheScaledInput) {
  float input = 3.0f;
  float output = 1.0f;
  // 1 + 3 * 2 = 7.
  runtime_rig::ChannelCurveLinearAccumulate linear(refTo(&output), refTo<const float>(&input), 2.0f);
  linear.execute();
  EXPECT_EQ(output, 7.0f);
}

TEST(TransformCurve, MovesTheOutputInPlace) {
  float input = 0.5f;
  math::Transform output = at(0, 1, 0, aroundY(0.3f));
  runtime_rig::TransformCurveAccumulate curve(refTo(&output), refTo<const float>(&input), {at(0, 0, 0), at(1, 0, 0)});
  curve.execute();
  EXPECT_NEAR(glm::length(position(output) - glm::vec3(0.5f, 1, 0)), 0.0f, 1e-6f);
  EXPECT_TRUE(sameRotation(output.rotation, aroundY(0.3f)));
  // Each run moves the transform by another half unit along x. The output's own turn about Y
  // neither changes nor bends that movement.
  curve.execute();
  EXPECT_NEAR(glm::length(position(output) - glm::vec3(1, 1, 0)), 0.0f, 1e-6f);
}

// The key "x" has to match the variable name in the text. The value is held by pointer, so a later
// change to the caller's x is seen on the next execute.
runtime_rig::ChannelMathExpressionConstraint expressionCommand(const std::string& text, float* output,
                                                               const float* x) {
  auto compiled = math::expressions::Expression::compile(text);
  runtime_rig::ChannelMathExpressionConstraint::Inputs inputs;
  runtime_rig::ValueRef<const float> input;
  input.value = x;
  inputs.emplace("x", input);
  return runtime_rig::ChannelMathExpressionConstraint(refTo(output), std::move(inputs),
                                                      std::move(compiled.expression));
}

TEST(ChannelMathExpression, AssignsAFloatResultAndLeavesOthers) {
  LogCapture log;
  float x = 1.7f;
  float output = 5.0f;
  auto clamped = expressionCommand("clamp(x, 0, 1)", &output, &x);
  clamped.execute();
  EXPECT_EQ(output, 1.0f);
  x = 0.25f;
  clamped.execute();
  EXPECT_EQ(output, 0.25f);

  auto vector = expressionCommand("vec3(x, x, x)", &output, &x);
  vector.execute();
  // A three-component result does not fit a channel, so the output keeps 0.25 from the previous
  // command. The single logged error also shows that the two scalar runs reported nothing.
  EXPECT_EQ(output, 0.25f);
  const auto errors = log.texts(logger::Level::Critical);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "RigGraph::The result of a channel math exp constraint is expected to be a float, but its type is: vec3, "
            "expression: vec3(x, x, x)");
}

}  // namespace
