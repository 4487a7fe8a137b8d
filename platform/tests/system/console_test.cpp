#include "platform/console.h"
#include "platform/debugger.h"
#include "testkit/traced_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

using platform::ConsoleColour;

std::string readAvailable(int fd) {
  std::string text;
  char buffer[256];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

// A stream whose far end the test reads: a pipe, or a pseudo-terminal.
struct Endpoint {
  std::FILE* stream = nullptr;
  int readFd = -1;

  static Endpoint pipe() {
    int fds[2];
    EXPECT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    return {fdopen(fds[1], "w"), fds[0]};
  }
  static Endpoint terminal() {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    int follower = open(ptsname(master), O_WRONLY | O_NOCTTY);
    fcntl(master, F_SETFL, O_NONBLOCK);
    return {fdopen(follower, "w"), master};
  }
  ~Endpoint() {
    if (stream) std::fclose(stream);
    if (readFd >= 0) close(readFd);
  }
};

TEST(Console, ColoursOnlyATerminal) {
  Endpoint pipe = Endpoint::pipe();
  EXPECT_FALSE(platform::isTerminal(pipe.stream));
  platform::writeConsole(pipe.stream, "careful\n", ConsoleColour::Yellow);
  EXPECT_EQ(readAvailable(pipe.readFd), "careful\n");

  Endpoint tty = Endpoint::terminal();
  EXPECT_TRUE(platform::isTerminal(tty.stream));
  platform::writeConsole(tty.stream, "broken", ConsoleColour::Red);
  platform::writeConsole(tty.stream, "plain", ConsoleColour::Default);
  EXPECT_EQ(readAvailable(tty.readFd), "\x1b[31mbroken\x1b[0mplain");
}

TEST(Console, DebugOutputReachesStandardErrorOnlyUnderADebugger) {
  ASSERT_FALSE(platform::isDebuggerAttached()) << "run the tests without a debugger";
  ::testing::internal::CaptureStderr();
  platform::debugOutput("for the debugger\n");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  auto traced = testkit::runTraced([] {
    if (platform::isDebuggerAttached()) platform::debugOutput("for the debugger\n");
  });
  ASSERT_TRUE(traced) << traced.error();
  EXPECT_EQ(*traced, "for the debugger\n");
}

}  // namespace
