/*
 * Runs a child program whose output can be read line by line, and which can be signalled and
 * waited for. start opens a pidfd before anything reaps the child; signals go through it, so they
 * cannot hit a process that reuses the id. Once exit_ is set the child has been reaped: signal
 * then refuses and wait repeats the stored answer.
 */
#include "testkit/background_program.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "spawn_with_output.h"

namespace testkit {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until fd is readable; false when the deadline passed.
bool readable(int fd, std::optional<Clock::time_point> deadline) {
  for (;;) {
    int timeoutMs = -1;
    if (deadline) {
      // Rounded up so that the wait cannot end early: 0.4 ms left becomes 1, where truncation
      // would give 0 and a premature timeout.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      timeoutMs = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd entry{fd, POLLIN, 0};
    int ready = poll(&entry, 1, timeoutMs);
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace

std::expected<BackgroundProgram, std::string> BackgroundProgram::start(const std::vector<std::string>& argv) {
  auto child = spawnWithOutput(argv);
  if (!child) return std::unexpected(child.error());
  pid_t pid = child->pid;
  // Not reaped yet, so the id cannot have been reused.
  int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0u));
  if (process < 0) {
    // Taken before the clean-up calls, which may overwrite errno.
    std::string error = std::string("pidfd_open: ") + std::strerror(errno);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(child->output);
    return std::unexpected(error);
  }
  return BackgroundProgram(pid, process, child->output);
}

BackgroundProgram::BackgroundProgram(BackgroundProgram&& other) noexcept { *this = std::move(other); }

BackgroundProgram& BackgroundProgram::operator=(BackgroundProgram&& other) noexcept {
  if (this != &other) {
    // A child this object still holds is killed and reaped first, or its descriptors would leak.
    release();
    pid_ = std::exchange(other.pid_, -1);
    process_ = std::exchange(other.process_, -1);
    output_ = std::exchange(other.output_, -1);
    pending_ = std::move(other.pending_);
    exit_ = std::exchange(other.exit_, std::nullopt);
  }
  return *this;
}

BackgroundProgram::~BackgroundProgram() { release(); }

void BackgroundProgram::release() {
  if (pid_ > 0 && !exit_) {
    // Both calls use process_, so it is closed only after them.
    signal(SIGKILL);
    wait();
  }
  if (process_ >= 0) close(process_);
  if (output_ >= 0) close(output_);
  pid_ = process_ = output_ = -1;
}

bool BackgroundProgram::signal(int number) {
  if (pid_ <= 0 || exit_) return false;
  return syscall(SYS_pidfd_send_signal, process_, number, nullptr, 0u) == 0;
}

std::optional<std::string> BackgroundProgram::readLine(std::chrono::milliseconds timeout) {
  // One deadline covers all the reads, so output arriving in pieces does not extend the timeout.
  auto deadline = Clock::now() + timeout;
  for (;;) {
    if (auto end = pending_.find('\n'); end != std::string::npos) {
      // With "ab\ncd" pending, this returns "ab" and keeps "cd" for the next call.
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return line;
    }
    if (output_ < 0 || !readable(output_, deadline)) return std::nullopt;
    char buffer[4096];
    ssize_t got = read(output_, buffer, sizeof(buffer));
    if (got > 0) {
      pending_.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return std::nullopt;
    }
  }
}

std::optional<ProgramExit> BackgroundProgram::wait(std::optional<std::chrono::milliseconds> timeout) {
  if (exit_ || pid_ <= 0) return exit_;
  std::optional<Clock::time_point> deadline;
  if (timeout) deadline = Clock::now() + *timeout;
  // A pidfd turns readable when its process ends; on a timeout nothing is reaped, so wait can be
  // called again.
  if (!readable(process_, deadline)) return std::nullopt;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  ProgramExit ended;
  if (WIFEXITED(status)) ended.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
  exit_ = ended;
  return exit_;
}

}  // namespace testkit
