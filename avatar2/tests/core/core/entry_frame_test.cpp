/*
 * Checks that runEntry turns exceptions and a missing start-up into result codes with a logged
 * line, and that the HTTP manager clamps its limits and keeps the logging facade started. The
 * entry tests hold a LogCapture around their calls, because the logged text is part of what they
 * check. The manager tests work without the avatar system and build a manager of their own.
 */
#include "core/entry_frame.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "log_capture.h"
#include "loading/http/manager.h"

namespace {

using avatarSystem::Frame;

TEST(EntryFrame, EscapingExceptionsBecomeResults) {
  LogCapture log;
  EXPECT_EQ(avatarSystem::runEntry("export", Frame::None, []() -> kyxAvatar2Result { throw std::bad_alloc(); }),
            kyxAvatar2Result_OutOfMemory);
  EXPECT_TRUE(log.contains("Out of memory exception"));
  EXPECT_EQ(avatarSystem::runEntry("export", Frame::None,
                                   []() -> kyxAvatar2Result { throw std::runtime_error("broken"); }),
            kyxAvatar2Result_Unknown);
  EXPECT_TRUE(log.contains("Captured exception on result but not out of memory"));
}

TEST(EntryFrame, ExportsBeforeStartUpAreNotInitializedWhateverTheirParameters) {
  LogCapture log;
  bool ran = false;
  EXPECT_EQ(avatarSystem::runEntry("export", Frame::Init, [&] {
              ran = true;
              return kyxAvatar2Result_Success;
            }),
            kyxAvatar2Result_NotInitialized);
  // The refusal has to come before the body, whose Success would otherwise hide it.
  EXPECT_FALSE(ran);
  EXPECT_TRUE(log.contains("Avatar system is not initialized."));
}

struct SettingsCase {
  std::int64_t send, receive;
  std::uint64_t concurrency;
  avatar::http::ManagerSettings expected;
  bool answer;
};

TEST(HttpManager, KeepsTheLoggingFacadeStartedWhileItExists) {
  ASSERT_FALSE(logger::isStarted());
  {
    avatar::http::Manager manager("", {}, 0);
    EXPECT_TRUE(logger::isStarted());
  }
  EXPECT_FALSE(logger::isStarted());
}

// Negative limits mean none, concurrency is kept within 1 to 64.
TEST(HttpManagerSettings, AreClamped) {
  avatar::http::Manager manager("", {}, 0);
  // The expected braces start with concurrency: send 5, receive -7, concurrency 0 become {1, 5,
  // 0}. The answer is false in the two rows above 64, but true where 0 is raised to 1. Cast to
  // unsigned, -3 is a huge number, so it ends at 64 and not at 1.
  const SettingsCase cases[] = {
      {-1, 100, 100, {64, 0, 100}, false},
      {5, -7, 0, {1, 5, 0}, true},
      {0, 0, 64, {64, 0, 0}, true},
      {0, 0, static_cast<std::uint64_t>(-3), {64, 0, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(manager.setLimits(c.send, c.receive, c.concurrency), c.answer);
    const auto settings = manager.settings();
    EXPECT_EQ(settings.concurrency, c.expected.concurrency);
    EXPECT_EQ(settings.sendLimit, c.expected.sendLimit);
    EXPECT_EQ(settings.receiveLimit, c.expected.receiveLimit);
  }
}

}  // namespace
