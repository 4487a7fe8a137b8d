/*
 * Checks two aggregators that collect numbers and report them as a map whose keys start with a
 * given metric name. One summarises a window of recent values by percentiles, the other keeps a
 * minimum, a maximum and an average over time measured by a hand-driven clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>

#include "core/analytics/running_avg_aggregator.h"
#include "core/analytics/running_percentile_aggregator.h"
#include "testkit/manual_clock.h"

namespace {

using namespace std::chrono_literals;
using avatar::analytics::implementation::RunningAvgAggregator;
using avatar::analytics::implementation::RunningPercentileAggregator;
using Summary = std::map<std::string, double>;

Summary percentiles(std::uint32_t window, std::initializer_list<double> values) {
  RunningPercentileAggregator aggregator(window);
  for (double value : values) aggregator.add(value);
  return aggregator.report("m");
}

// The expected percentiles are the sorted distinct values at index fraction times count, rounded
// down: for four values p25 is index 1, the 2, and p95 is index 3.8 cut to 3, the 4. With no
// values the report is empty.
TEST(RunningPercentileAggregator, SummarisesDistinctValues) {
  struct Case {
    std::uint32_t window;
    std::initializer_list<double> values;
    Summary expected;
  } cases[] = {
      {100, {1, 2, 3, 4},
       {{"m_min", 1}, {"m_max", 4}, {"m_p05", 1}, {"m_p25", 2}, {"m_p50", 3}, {"m_p75", 4}, {"m_p95", 4}, {"m_avg", 2.5}}},
      // Equal values count once: the summary is over 5 and 9.
      {100, {5, 5, 5, 9},
       {{"m_min", 5}, {"m_max", 9}, {"m_p05", 5}, {"m_p25", 5}, {"m_p50", 9}, {"m_p75", 9}, {"m_p95", 9}, {"m_avg", 7}}},
      // A window of three keeps the latest three.
      {3, {1, 2, 3, 4},
       {{"m_min", 2}, {"m_max", 4}, {"m_p05", 2}, {"m_p25", 2}, {"m_p50", 3}, {"m_p75", 4}, {"m_p95", 4}, {"m_avg", 3}}},
      {3, {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(percentiles(c.window, c.values), c.expected);
}

TEST(RunningPercentileAggregator, ReportAndResetEmptyTheWindow) {
  RunningPercentileAggregator aggregator(3);
  aggregator.add(7);
  EXPECT_EQ(aggregator.report("m").at("m_max"), 7);
  // Reporting empties the window, so a second report has nothing to show.
  EXPECT_TRUE(aggregator.report("m").empty());
  aggregator.add(1);
  aggregator.add(2);
  aggregator.reset();
  aggregator.add(9);
  EXPECT_EQ(aggregator.report("m").at("m_min"), 9);
}

TEST(RunningAvgAggregator, AveragesPerWholeSecondOnceOneHasPassed) {
  testkit::ManualClock clock;
  RunningAvgAggregator aggregator(clock);
  EXPECT_TRUE(aggregator.report("m").empty());
  aggregator.add(2);
  aggregator.add(4);
  clock.advance(999ms);
  // Before the first whole second an average would be infinite: it is left out.
  EXPECT_EQ(aggregator.report("m"), (Summary{{"m_min", 2}, {"m_max", 4}}));
  // Brings the clock to 2000 ms: the sum 2 + 4 = 6 over two whole seconds gives 3. Minimum and
  // maximum are still there, so this aggregator's report does not clear it; reset does.
  clock.advance(1001ms);
  EXPECT_EQ(aggregator.report("m"), (Summary{{"m_min", 2}, {"m_max", 4}, {"m_avg", 3}}));
  aggregator.reset();
  EXPECT_TRUE(aggregator.report("m").empty());
}

}  // namespace
