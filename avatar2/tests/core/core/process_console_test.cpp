/*
 * Checks that writeToProcessConsole reaches the terminal behind another process's standard output,
 * and writes nothing when that output is a pipe or the process id is -1. Both tests fork a Child
 * on one end of a pseudo-terminal or pipe and read the other end.
 */
#include "core/process_console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// A child process whose standard output is the given descriptor; it lives until
// the test closes its control pipe.
class Child {
 public:
  explicit Child(int output) {
    int control[2], ready[2];
    EXPECT_EQ(pipe(control), 0);
    EXPECT_EQ(pipe(ready), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(output, STDOUT_FILENO);
      // With its own copy of the write end open, the child would never read end of file and never
      // leave the loop below.
      close(control[1]);
      close(ready[0]);
      close(ready[1]);  // tells the test that the output is in place
      char byte;
      while (read(control[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    close(control[0]);
    close(ready[1]);
    char byte;
    // Zero means end of file: both write ends are closed, so dup2 has run.
    EXPECT_EQ(read(ready[0], &byte, 1), 0);
    close(ready[0]);
    control_ = control[1];
  }
  ~Child() {
    // Has to come before waitpid, which would otherwise wait for a child that is itself waiting.
    close(control_);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int control_ = -1;
};

TEST(ProcessConsole, WritesToTheTerminalOfTheProcess) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  {
    Child child(terminal);
    ASSERT_TRUE(avatar::writeToProcessConsole(child.pid(), "Build info"));
  }
  char buffer[64] = {};
  const ssize_t count = read(master, buffer, sizeof buffer - 1);
  EXPECT_EQ(std::string(buffer, count > 0 ? count : 0), "Build info");
  close(terminal);
  close(master);
}

TEST(ProcessConsole, WritesNothingWithoutATerminal) {
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  {
    Child child(output[1]);
    EXPECT_FALSE(avatar::writeToProcessConsole(child.pid(), "Build info"));
  }
  // Closes the last write end, so the read below returns 0 on an empty pipe instead of blocking.
  close(output[1]);
  char byte;
  EXPECT_EQ(read(output[0], &byte, 1), 0);
  close(output[0]);
  EXPECT_FALSE(avatar::writeToProcessConsole(-1, "Build info"));
}

}  // namespace
