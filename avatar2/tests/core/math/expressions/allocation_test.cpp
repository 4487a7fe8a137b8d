/*
 * Checks the memory behaviour of expressions through the allocator's own statistics and leak
 * check. After a first evaluation, further ones must leave the block count unchanged, even
 * following a failed one. Two death tests run in a child process, where tables and messages
 * created on first use have not been built yet, and report the leak check through the exit code.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/math/expressions/expression.h"
#include "core/math/expressions/function_table.h"
#include "core/memory/allocator.h"

namespace math::expressions {
namespace {

std::uint64_t blocksAllocated() {
  mem::MemoryStats stats;
  mem::queryStats(stats);
  return stats.totalBlocks;
}

class CountedAllocations : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(mem::setAllocator(nullptr, nullptr, nullptr, false), kyxAvatar2Result_Success); }
  // This runs after the test body has returned, so its expressions have already given their blocks
  // back.
  void TearDown() override { mem::checkLeaks(); }
};

TEST_F(CountedAllocations, EvaluationAllocatesNothingAfterTheFirst) {
  CompiledExpression compiled =
      Expression::compile("clamp(a * 2 - b, 0, 1) * lerp(c, d, t) + sqrt(x) + dot(normalize(v), v) - -rand() * 0");
  ASSERT_TRUE(compiled.result.success) << compiled.result.message;
  Expression& expression = compiled.expression;
  Variable* a = expression.findVariable("a");
  Variable* v = expression.findVariable("v");
  expression.findVariable("d")->set(1.0);
  expression.findVariable("t")->set(0.5);
  a->set(0.25);
  v->set(glm::vec3(1, 2, 2));
  // This first evaluation may allocate, so it comes before the count is taken.
  ASSERT_FALSE(expression.evaluate().failed());

  const std::uint64_t before = blocksAllocated();
  for (int i = 0; i < 100; ++i) {
    a->set(0.001 * i);
    // x is looked up inside the loop, so findVariable must not allocate either.
    expression.findVariable("x")->set(static_cast<double>(i));
    const Variable result = expression.evaluate();
    ASSERT_FALSE(result.failed()) << result.error();
  }
  EXPECT_EQ(blocksAllocated(), before);
}

TEST_F(CountedAllocations, FailedEvaluationReportsItsMessageAndTheNextSucceedsAgain) {
  CompiledExpression compiled = Expression::compile("sqrt(x) * 2");
  Variable* x = compiled.expression.findVariable("x");
  x->set(glm::vec2(1, 2));
  EXPECT_EQ(compiled.expression.evaluate().error(), "sqrt() supports floats only");
  x->set(4.0);
  ASSERT_FALSE(compiled.expression.evaluate().failed());
  const std::uint64_t before = blocksAllocated();
  EXPECT_EQ(compiled.expression.evaluate().asFloat(), 4.0);
  EXPECT_EQ(blocksAllocated(), before);
}

// In a fresh process, so that this start-up is the one that fills the function table.
TEST(FunctionTableMemoryTest, FillingTheTableLeavesNothingForTheLeakCheck) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // std::exit does not destroy locals, so the inner braces are needed: they free the expression
  // before checkLeaks counts what remains.
  EXPECT_EXIT(
      {
        mem::setAllocator(nullptr, nullptr, nullptr, true);
        { CompiledExpression compiled = Expression::compile("sqrt(2)"); }
        std::exit(mem::checkLeaks() == kyxAvatar2Result_Success ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// In a fresh process, so that this start-up is the first to report too deep a nesting.
TEST(ExpressionMemoryTest, ReportingTooDeepANestingLeavesNothingForTheLeakCheck) {
  // The threadsafe style runs the test binary again for the child, so nothing that earlier tests
  // set up is inherited.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // 300 nested calls exceed the limit of 256 levels. The exit code is 0 only if the text was
  // refused and no block is left over.
  EXPECT_EXIT(
      {
        mem::setAllocator(nullptr, nullptr, nullptr, true);
        bool refused = false;
        {
          std::string text = "1";
          for (int depth = 0; depth < 300; ++depth) text = "abs(" + text + ")";
          refused = !Expression::compile(text).result.success;
        }
        std::exit(refused && mem::checkLeaks() == kyxAvatar2Result_Success ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace math::expressions
