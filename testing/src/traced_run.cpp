/*
 * Runs a function in a forked child that is traced by this process, and returns what the child
 * wrote to standard error. The child stops itself before the function runs, and the parent then
 * resumes it at each stop until it ends. The exit status tells the outcomes apart: 0 for a body
 * that returned, 2 for a refused trace.
 */
#include "testkit/traced_run.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace testkit {
namespace {

std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

}  // namespace

std::expected<std::string, std::string> runTraced(const std::function<void()>& body) {
  int output[2];
  if (pipe(output) != 0) return std::unexpected(std::string("pipe: ") + std::strerror(errno));
  // Text still buffered at the fork would be copied into the child and show up in its output.
  std::fflush(stderr);
  pid_t child = fork();
  if (child < 0) return std::unexpected(std::string("fork: ") + std::strerror(errno));
  if (child == 0) {
    close(output[0]);
    dup2(output[1], STDERR_FILENO);
    close(output[1]);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(2);
    raise(SIGSTOP);  // the tracer sees the child before body runs
    body();
    std::fflush(stderr);
    // _exit skips the exit handlers and static destructors that the child inherited from the
    // parent.
    _exit(0);
  }
  // Without this, readAll would never reach end of file, as the parent itself would hold a write
  // end.
  close(output[1]);
  // Every signal stops a traced child: hand each back to it until it ends.
  int status = 0;
  for (;;) {
    if (waitpid(child, &status, 0) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (!WIFSTOPPED(status)) break;
    // SIGSTOP is dropped, as handing it back would stop the child again. A SIGSEGV is passed on,
    // and if it kills the child, WIFEXITED is false below.
    int pass = WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
    ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
  }
  std::string shown = readAll(output[0]);
  close(output[0]);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return std::unexpected("the child cannot be traced");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::unexpected("the traced body did not return");
  return shown;
}

}  // namespace testkit
