#pragma once

#include <sys/types.h>

#include <chrono>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace testkit {

struct ProgramExit {
  int exitCode = -1;  // the exit status, or -1 when a signal ended the program
  int signal = 0;     // the signal that ended it, or 0
};

// A program running beside the test: started with arguments (found on PATH when the
// name has no slash, no shell), its standard output readable line by line, its
// standard error shared with the test. A program still running when the object goes
// is killed and reaped.
class BackgroundProgram {
 public:
  static std::expected<BackgroundProgram, std::string> start(const std::vector<std::string>& argv);

  BackgroundProgram(BackgroundProgram&& other) noexcept;
  BackgroundProgram& operator=(BackgroundProgram&& other) noexcept;
  ~BackgroundProgram();

  pid_t pid() const { return pid_; }
  // False once the program has ended.
  bool signal(int number);
  // The next line it writes (without its newline); nothing when the timeout passed
  // or its output ended first.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout);
  // How it ended; nothing when the timeout passed first. No timeout waits for ever.
  std::optional<ProgramExit> wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

 private:
  BackgroundProgram(pid_t pid, int process, int output) : pid_(pid), process_(process), output_(output) {}
  void release();

  pid_t pid_ = -1;
  int process_ = -1;  // readable once the program has ended
  int output_ = -1;
  std::string pending_;
  std::optional<ProgramExit> exit_;
};

}  // namespace testkit
