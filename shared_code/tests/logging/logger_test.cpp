/*
 * Checks the facade's life cycle, its threshold, and the text that reaches a sink or the console.
 * The user count, threshold and sink are global to the process, so the fixture resets them around
 * each test. Delivery is observed in two ways: a recording sink appends to the fixture's list, and
 * console output is captured from standard output. Captured output goes to a file and not to a
 * terminal, so the expected texts contain no colour codes.
 */
#include "logger/logger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "testkit/console_in_death_tests.h"

namespace {

using logger::Level;
using testing::HasSubstr;

// Owns copies of both strings, because the text a sink is handed lies in a buffer on report's
// stack and is gone once report returns.
struct Received {
  Level level;
  std::string text;
  std::string file;
  int line;
};

// Every test starts and ends with the facade stopped and the threshold at 0.
class LoggerTest : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  // stop counts out one user at a time, hence the loop. The threshold needs its own reset, as stop
  // on a facade that isn't started returns without touching it.
  static void reset() {
    while (logger::isStarted()) logger::stop();
    logger::setThreshold(Level::Unknown);
  }

  // The sink keeps a pointer to the fixture. The reset in TearDown empties it through the last
  // stop, before the fixture is destroyed.
  logger::Sink recordingSink() {
    return [this](Level level, const char* text, const char* file, std::int32_t line) {
      received.push_back({level, text, file, line});
    };
  }

  std::vector<Received> received;
};

TEST_F(LoggerTest, StartCountsUsersAndStopReleasesTheSinkWithTheLast) {
  EXPECT_TRUE(logger::start());
  EXPECT_EQ(logger::threshold(), Level::Info);
  EXPECT_FALSE(logger::start());
  ASSERT_TRUE(logger::setSink(recordingSink()));

  // One user is left, so the sink stays installed and gets the next report.
  EXPECT_FALSE(logger::stop());
  logger::report(Level::Warn, "a/Still.cpp", 3, "one");
  ASSERT_EQ(received.size(), 1u);

  EXPECT_TRUE(logger::stop());
  EXPECT_EQ(logger::threshold(), Level::Unknown);
  EXPECT_FALSE(logger::stop());

  // With the sink gone this report goes to the console. The capture only keeps it out of the
  // test's own output; the proof is that received has not grown.
  testing::internal::CaptureStdout();
  logger::report(Level::Warn, "a/Gone.cpp", 4, "two");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(LoggerTest, StartKeepsAThresholdSetBefore) {
  // start fills in Info only when it finds 0, so this value has to be set before it.
  logger::setThreshold(Level::Critical);
  logger::start();
  EXPECT_EQ(logger::threshold(), Level::Critical);
}

TEST_F(LoggerTest, SinkAndThresholdNeedAStartedFacade) {
  EXPECT_FALSE(logger::setSink(recordingSink()));
  EXPECT_FALSE(logger::setThresholdIfStarted(Level::Fatal));
  EXPECT_EQ(logger::threshold(), Level::Unknown);

  logger::start();
  EXPECT_TRUE(logger::setThresholdIfStarted(Level::Fatal));
  EXPECT_EQ(logger::threshold(), Level::Fatal);
}

TEST_F(LoggerTest, ThresholdIsZeroOrAtLeastInfo) {
  // Pairs of given and stored value. Only 0 stays below 4; there is no upper limit, so 9, above
  // Fatal, is kept as it is.
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 4}, {2, 4}, {-3, 4}, {4, 4}, {6, 6}, {9, 9}};
  for (auto [given, stored] : cases) {
    logger::setThreshold(static_cast<Level>(given));
    EXPECT_EQ(static_cast<int>(logger::threshold()), stored) << given;
  }
  // Verbose is 2 but is stored as 4, so Debug with 3 stays off and Info with 4 is on.
  logger::setThreshold(Level::Verbose);
  EXPECT_FALSE(logger::isLevelEnabled(Level::Debug));
  EXPECT_TRUE(logger::isLevelEnabled(Level::Info));
}

TEST_F(LoggerTest, SinkGetsStemPrefixedTextAndTheFullPath) {
  logger::start();
  logger::setSink(recordingSink());
  // The backslashes are cut on every platform, since sourceStem accepts both separators. The path
  // itself reaches the sink unchanged.
  logger::report(Level::Warn, "src\\api\\System.cpp", 42, "value %d of %s", 7, "x");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].level, Level::Warn);
  EXPECT_EQ(received[0].text, "System::value 7 of x");
  EXPECT_EQ(received[0].file, "src\\api\\System.cpp");
  EXPECT_EQ(received[0].line, 42);
}

TEST_F(LoggerTest, LongMessagesAreCutTo1535Characters) {
  logger::start();
  logger::setSink(recordingSink());
  const std::string longText(2000, 'x');
  logger::report(Level::Error, "Long.cpp", 1, "%s", longText.c_str());
  ASSERT_EQ(received.size(), 1u);
  // The buffer's 1536 bytes include the terminator: "Long::" takes 6 characters and 1529 of the
  // 2000 x's follow.
  EXPECT_EQ(received[0].text.size(), 1535u);
  EXPECT_EQ(received[0].text.substr(0, 8), "Long::xx");
}

TEST_F(LoggerTest, BeforeStartLowLevelsPrintAsErrors) {
  testing::internal::CaptureStdout();
  logger::report(Level::Info, "dir/Early.cpp", 1, "hello");
  logger::report(Level::Fatal, "dir/Early.cpp", 2, "bye");
  const std::string out = testing::internal::GetCapturedStdout();
  // Info is raised to Error before printing, while Fatal already lies above Error and keeps its
  // own name.
  EXPECT_EQ(out, "error::Early::hello\nfatal::Early::bye\n");
}

TEST_F(LoggerTest, StartedWithoutSinkPrintsTheCallersLevel) {
  logger::start();
  testing::internal::CaptureStdout();
  logger::report(Level::Warn, "Analytics.cpp", 1, "slow");
  logger::report(Level::Critical, "Analytics.cpp", 2, "worse");
  const std::string out = testing::internal::GetCapturedStdout();
  // Once started, nothing is raised, so Warn keeps its name; Critical prints as "error" because
  // the two levels share that name.
  EXPECT_EQ(out, "warn::Analytics::slow\nerror::Analytics::worse\n");
}

// A message with line breaks (a transfer failure's " uri_size: 33", " error: ..."
// lines) keeps the level and the source before each of its lines on the console, and
// reaches a sink whole.
TEST_F(LoggerTest, ConsolePrefixesEachLineOfAMessage) {
  // The cases cover a last line without a break, a final break that adds no empty line, an empty
  // line in the middle that still gets its prefix, and an empty message, which prints the prefix
  // alone.
  const struct {
    const char* text;
    const char* printed;
  } cases[] = {
      {"Failed request\n uri_size: 33\n error: refused\n trace-id: ",
       "warn::Download::Failed request\nwarn::Download:: uri_size: 33\nwarn::Download:: error: refused\n"
       "warn::Download:: trace-id: \n"},
      {"ends with a break\n", "warn::Download::ends with a break\n"},
      {"two\n\nbreaks", "warn::Download::two\nwarn::Download::\nwarn::Download::breaks\n"},
      {"", "warn::Download::\n"},
  };
  logger::start();
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    logger::report(Level::Warn, "src/Download.cpp", 1, "%s", c.text);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.text;
  }
  // Text without a source, such as the runtime's build information, gets the level alone.
  testing::internal::CaptureStdout();
  // The first line holds only a single colon, so no "::" marks a source.
  logger::consoleSink(Level::Info, "Build Information:\nRevision: 1\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "info::Build Information:\ninfo::Revision: 1\n");

  logger::setSink(recordingSink());
  logger::report(Level::Warn, "src/Download.cpp", 1, "%s", cases[0].text);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].text, std::string("Download::") + cases[0].text);
}

TEST_F(LoggerTest, MacroEvaluatesNothingBelowTheThreshold) {
  logger::start();
  logger::setSink(recordingSink());
  logger::setThreshold(Level::Error);
  int evaluated = 0;
  KYX_LOG(Level::Warn, "%d", ++evaluated);
  KYX_LOG(Level::Error, "%d", ++evaluated);
  // Warn is below Error, so its ++evaluated never runs and the message that arrives carries 1.
  EXPECT_EQ(evaluated, 1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_THAT(received[0].text, HasSubstr("::1"));
}

// EXPECT_DEATH runs the block in a child process and matches the pattern against its standard
// error, whereas the console sink writes to standard output. The "logger_test" in the pattern is
// the stem of __FILE__, so it changes with this file's name.
TEST(LoggerDeathTest, FatalReportsAndTerminates) {
  EXPECT_DEATH(
      {
        testkit::showConsoleToDeathTest();
        KYX_FATAL("broken %d", 5);
      },
      "logger_test::broken 5");
}

}  // namespace
