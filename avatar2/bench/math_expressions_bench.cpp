// A ten-operator expression with calls: evaluating the compiled text (budget: under
// 1 us per evaluation) against the same formula written in C++, and compiling it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "core/math/expressions/expression.h"

namespace {

using math::expressions::CompiledExpression;
using math::expressions::Expression;
using math::expressions::Variable;

// With the inputs used here the clamp meets all its cases as i runs through 97 values: a * 2 - b
// is below 0 up to i = 12, and above 1 from i = 61.
const std::string kText = "clamp(a * 2 - b, 0, 1) * lerp(c, d, t) + sqrt(x)";

// Inputs that change every iteration, so that neither side folds to a constant.
double input(std::int64_t i, double scale) { return scale * static_cast<double>(i % 97) / 97.0; }

void BM_ExpressionEvaluate(benchmark::State& state) {
  CompiledExpression compiled = Expression::compile(kText);
  if (!compiled.result.success) return state.SkipWithError(compiled.result.message.c_str());
  Expression& expression = compiled.expression;
  // The lookups by name are done once, outside the timed loop. Their results are used there
  // without a null test, so these names must stay in step with kText.
  Variable* a = expression.findVariable("a");
  Variable* b = expression.findVariable("b");
  Variable* c = expression.findVariable("c");
  Variable* d = expression.findVariable("d");
  Variable* t = expression.findVariable("t");
  Variable* x = expression.findVariable("x");
  std::int64_t i = 0;
  for (auto _ : state) {
    a->set(input(i, 1.0));
    // The constant inputs are set again in each pass as well, so the time covers six assignments
    // plus the evaluation.
    b->set(0.25);
    c->set(1.0);
    d->set(3.0);
    t->set(input(i, 0.5));
    x->set(input(i, 4.0));
    Variable result = expression.evaluate();
    benchmark::DoNotOptimize(result);
    ++i;
  }
}
BENCHMARK(BM_ExpressionEvaluate);

void BM_NativeFormula(benchmark::State& state) {
  std::int64_t i = 0;
  for (auto _ : state) {
    double a = input(i, 1.0), b = 0.25, c = 1.0, d = 3.0, t = input(i, 0.5), x = input(i, 4.0);
    // These calls make the compiler treat a, t and x as unknown values, while b, c and d remain
    // constants it may fold.
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(x);
    // The lerp is written out: at i = 0 the clamp gives 0 and the root gives 0, so the result is
    // 0.
    const double result = std::clamp(a * 2 - b, 0.0, 1.0) * (c + t * (d - c)) + std::sqrt(x);
    benchmark::DoNotOptimize(result);
    ++i;
  }
}
BENCHMARK(BM_NativeFormula);

void BM_ExpressionCompile(benchmark::State& state) {
  for (auto _ : state) {
    // The compiled expression is destroyed at the end of each pass, so its teardown is timed along
    // with the compile.
    CompiledExpression compiled = Expression::compile(kText);
    benchmark::DoNotOptimize(compiled.result.success);
  }
}
BENCHMARK(BM_ExpressionCompile);

}  // namespace
