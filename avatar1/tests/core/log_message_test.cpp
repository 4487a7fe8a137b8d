/*
 * Checks how a log line is built and delivered: the stem of the source path, "::" and the
 * formatted text, queued until a flush hands it to the callback. LogCapture supplies that callback
 * and flushes whenever its lines are read.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/log_message.h"
#include "log_capture.h"

namespace kyxavatar {
namespace {

// Both kinds of slash separate components. A path that ends in a slash has an empty last
// component, and so an empty stem.
TEST(SourceStem, KeepsTheLastComponentUpToItsFirstDot) {
  const struct {
    const char* path;
    const char* stem;
  } cases[] = {
      {"c:\\work\\avatar/src\\kyx_avatar.cpp", "kyx_avatar"},
      {"a/b/c/httprequest.cpp", "httprequest"},
      {"kyx_avatarmeshasset.cpp", "kyx_avatarmeshasset"},
      {"name.with.dots.cpp", "name"},
      {"noextension", "noextension"},
      {"dir/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SourceStem(c.path), c.stem) << c.path;
  EXPECT_EQ(SourceStem(std::string(600, 'a')).size(), 509u);
}

TEST(LogMessage, DeliversStemAndTextAtTheNextFlush) {
  avatar1_test::LogCapture log;
  LogMessage(kLogInfo, "src/tasks/kyx_avatartaskthread.cpp", "Submit Request Phase: %d - %llu", 2, 42ull);
  EXPECT_EQ(log.all(), std::vector<std::string>{"kyx_avatartaskthread::Submit Request Phase: 2 - 42"});
}

// A line passes when its level is at or above the threshold. This is judged when the line is
// logged, not when it is delivered: "two" and "six" still arrive although the threshold has
// changed since.
TEST(LogMessage, ThresholdLetsEqualLevelsThrough) {
  avatar1_test::LogCapture log;
  SetLoggingThreshold(2);
  LogMessage(2, kUnitAvatar, "two");
  SetLoggingThreshold(6);
  LogMessage(5, kUnitAvatar, "five");
  LogMessage(6, kUnitAvatar, "six");
  SetLoggingThreshold(kInitialLogThreshold);
  LogMessage(kLogError, kUnitAvatar, "silenced");
  EXPECT_EQ(log.all(), (std::vector<std::string>{"kyx_avatar::two", "kyx_avatar::six"}));
}

// The limit covers the whole line: "kyx_avatar::" takes 12 characters, which leaves 499 of the
// 1000 x's.
TEST(LogMessage, CutsLongLinesAt511Characters) {
  avatar1_test::LogCapture log;
  LogMessage(kLogInfo, kUnitAvatar, "%s", std::string(1000, 'x').c_str());
  ASSERT_EQ(log.all().size(), 1u);
  EXPECT_EQ(log.all()[0].size(), 511u);
  EXPECT_EQ(log.all()[0].substr(0, 14), "kyx_avatar::xx");
}

TEST(LogMessage, DropsQueuedLinesWhenNoCallbackIsThereAtDelivery) {
  avatar1_test::LogCapture log;
  LogMessage(kLogInfo, kUnitAvatar, "queued");
  SetLoggingCallback(nullptr);
  FlushLogMessages();
  testing::internal::CaptureStdout();
  // With no callback set, a line goes to stdout at once, with a newline added and no flush needed.
  LogMessage(kLogInfo, kUnitAvatar, "printed");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "kyx_avatar::printed\n");
  EXPECT_TRUE(log.all().empty());
}

}  // namespace
}  // namespace kyxavatar
