/*
 * Exercises the logger from level names and channels through sinks to failed checks. A message
 * goes to every registered sink, or to a fallback on standard output when there is none. Sinks,
 * the fatal handler and the once-only warning belong to the whole process, so the tests that
 * depend on them run their code in death-test children and leave the parent's registry alone.
 */
#include "xrlog/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using ::testing::HasSubstr;

TEST(LogLevels, PrintedNames) {
  const std::pair<int32_t, const char*> cases[] = {{0, "ERROR"}, {1, "ERROR"}, {2, "WARNING"}, {3, "INFO"},
                                                   {4, "DEBUG"}, {5, "TRACE"}, {6, "???"},     {-1, "???"}};
  for (const auto& [level, name] : cases) EXPECT_EQ(xrlog::levelName(level), name) << level;
}

TEST(LogChannel, DefaultWordEmitsUpToInfo) {
  // The second field is the length of the name, so it has to change with it: 4 for "test", 6 for
  // "BodyIK".
  xrlog::LogChannel channel{"test", 4, xrlog::kDefaultLevelWord};
  EXPECT_TRUE(channel.enabled(3));
  EXPECT_FALSE(channel.enabled(4));
}

TEST(LogChannel, RegistrationLinksInFront) {
  // Registration links the channel objects themselves into a process-wide list, so they are
  // static: locals would leave dangling links once the test returned.
  static xrlog::LogChannel first{"first", 5, xrlog::kDefaultLevelWord};
  static xrlog::LogChannel second{"second", 6, xrlog::kDefaultLevelWord};
  xrlog::LogChannel* before = xrlog::registeredChannels();
  EXPECT_TRUE(xrlog::registerLogChannel(first));
  EXPECT_TRUE(xrlog::registerLogChannel(second));
  EXPECT_EQ(xrlog::registeredChannels(), &second);
  EXPECT_EQ(second.link, &first);
  EXPECT_EQ(first.link, before);
}

TEST(LogFallback, PrintsChannelLevelAndMessageOnly) {
  xrlog::LogChannel channel{"BodyIK", 6, xrlog::kDefaultLevelWord};
  int formatted = 0;
  auto counted = [&formatted] { return ++formatted; };
  ::testing::internal::CaptureStdout();
  XRLOG_LOG(channel, 4, "hidden {}", counted());
  XRLOG_LOG(channel, 3, "solve {} took {}", 7, "long");
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "[BodyIK][INFO]: solve 7 took long\n");
  // Level 4 is disabled, so the macro must not even evaluate its arguments; a call to counted()
  // would have made this 1.
  EXPECT_EQ(formatted, 0);
}

// The no-sink warning is once per process, so each case runs in a child process.
void logTwiceAndExit(const char* debugValue) {
  if (debugValue)
    setenv("XRLOG_DEBUG", debugValue, 1);
  else
    unsetenv("XRLOG_DEBUG");
  // The second message is there to show a repeated warning, if one were written.
  xrlog::logMessage(3, "t", 1, "one", 3);
  xrlog::logMessage(3, "t", 1, "two", 3);
  std::exit(0);
}

// GoogleTest runs suites named ...DeathTest before the others, so a forked child does not inherit
// the fallback state that the LogFallback test leaves in the parent. Only standard error is
// matched, so the messages printed on standard output do not upset the "^$" cases.
TEST(LogFallbackDeathTest, WarningOnceAndOnStandardErrorOnlyForDebugOne) {
  const std::string warning = "XRLOG WARNING: No log sinks configured, using default fallback!\n";
  // Without a debugger, whose output would show it too, the warning reaches standard
  // error only with XRLOG_DEBUG set to exactly "1", and then once.
  const std::string once = "^" + warning + "$";
  EXPECT_EXIT(logTwiceAndExit(nullptr), ::testing::ExitedWithCode(0), "^$");
  // "11" begins with "1", so this case catches a comparison of the first character alone.
  EXPECT_EXIT(logTwiceAndExit("11"), ::testing::ExitedWithCode(0), "^$");
  EXPECT_EXIT(logTwiceAndExit("true"), ::testing::ExitedWithCode(0), "^$");
  EXPECT_EXIT(logTwiceAndExit("1"), ::testing::ExitedWithCode(0), once);
}

struct Collected {
  std::vector<std::string> lines;
  // The sink's reply: 1 reports the message as delivered, 0 as not delivered.
  int32_t answer = 1;
};

// The sink callback. Tag and message are read by their lengths, with no terminator assumed, and
// user is the pointer given to addSink.
int32_t collect(int32_t level, const char* tag, uint64_t tagLength, const char* message, uint64_t messageLength,
                void* user) {
  auto* collected = static_cast<Collected*>(user);
  collected->lines.push_back(std::to_string(level) + std::string(tag, tagLength) + std::string(message, messageLength));
  return collected->answer;
}

void logToTwoSinksAndExit() {
  Collected a, b;
  b.answer = 0;
  xrlog::LogRegistry::instance().addSink("a", &collect, &a);
  xrlog::LogRegistry::instance().addSink("b", &collect, &b);
  const bool delivered = xrlog::logMessage(2, "tag", 3, "msg", 3);
  const bool ok = !delivered && a.lines == std::vector<std::string>{"2tagmsg"} && b.lines == a.lines;
  // The registry holds pointers to the locals a and b. std::exit does not unwind the stack, so
  // they stay valid to the end, and the exit status carries the result to the parent.
  std::exit(ok ? 0 : 1);
}

TEST(LogSinksDeathTest, EverySinkIsCalledAndAllMustDeliver) {
  EXPECT_EXIT(logToTwoSinksAndExit(), ::testing::ExitedWithCode(0), "");
}

TEST(RevisionTag, DefaultAndForeignRevisions) {
  // The tag has a fixed width: a bracket, 15 characters, a bracket and a space make 18. "rev: "
  // takes 5 of the 15 and leaves 10 for the revision, cut or padded with spaces.
  EXPECT_EQ(xrlog::buildRevisionTag().size(), 18u);
  EXPECT_EQ(xrlog::buildRevisionTag().front(), '[');
  EXPECT_EQ(xrlog::buildRevisionTag().substr(16), "] ");
  EXPECT_EQ(xrlog::makeRevisionTag("abcdefghijklmnopqrst"), "[rev: abcdefghij] ");
  EXPECT_EQ(xrlog::makeRevisionTag("ab"), "[rev: ab        ] ");
  // A revision that starts with "kyxbody-" gets no "rev: " and fills all 15 characters itself: 8
  // of prefix and 7 of number.
  EXPECT_EQ(xrlog::makeRevisionTag("kyxbody-1234567890"), "[kyxbody-1234567] ");
}

TEST(FailedCheckDeathTest, WritesTaggedMessageAndAborts) {
  const std::string tag(xrlog::buildRevisionTag());
  EXPECT_DEATH(xrlog::checkFailed(true, "x > 0", "bad"), "\\[FATAL\\]: \\[.{15}\\] Check 'x > 0' failed: bad\n");
  EXPECT_DEATH(xrlog::checkFailed(false, "Fatal error", "stop {}", 2), "\\[FATAL\\]: \\[.{15}\\] Fatal error: stop 2");
  // Each operand prints as its source text and its value. Passing 60.0 for the text "0.0" shows
  // that the value is not taken from the text.
  EXPECT_DEATH(xrlog::checkFailedOperands("pollerPeriodSeconds_ > 0.0", "Polling period must be positive..",
                                          "pollerPeriodSeconds_", 0.0, "0.0", 60.0),
               "Check 'pollerPeriodSeconds_ > 0.0' failed: Polling period must be positive..\n  "
               "pollerPeriodSeconds_: 0\n  0.0: 60");
  int x = 0;
  EXPECT_DEATH(XRLOG_CHECK(x > 0, "value {}", x), "Check 'x > 0' failed: value 0");
}

TEST(FailedCheckDeathTest, FatalHandlerReceivesTheMessage) {
  auto failWithHandler = [] {
    xrlog::LogRegistry::instance().setFatalHandler(
        [](const char* message, uint64_t length, void*) {
          std::fprintf(stderr, "handler:%.*s", static_cast<int>(length), message);
        },
        nullptr);
    xrlog::checkFailed(true, "a", "b");
  };
  // The handler returns normally, yet the process must still end with SIGABRT.
  EXPECT_EXIT(failWithHandler(), ::testing::KilledBySignal(SIGABRT), "handler:\\[.{15}\\] Check 'a' failed: b");
}

}  // namespace
