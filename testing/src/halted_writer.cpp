/*
 * Freezes a program in the middle of writing a file: the file size limit raises SIGXFSZ, whose
 * handler reports "halted" on standard output and then sleeps for good. The parent waits for that
 * line before it gets the running program.
 */
#include "testkit/halted_writer.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

namespace testkit {
namespace {

constexpr char kHalted[] = "halted\n";

// Uses just write and pause, which are allowed in a signal handler.
void haltHere(int) {
  (void)::write(STDOUT_FILENO, kHalted, sizeof kHalted - 1);
  for (;;) ::pause();
}

}  // namespace

void haltWritesPast(std::size_t bytes) {
  struct sigaction action{};
  action.sa_handler = haltHere;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGXFSZ, &action, nullptr);
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

std::expected<BackgroundProgram, std::string> startHaltedWriter(const std::vector<std::string>& argv) {
  auto program = BackgroundProgram::start(argv);
  if (!program) return std::unexpected(program.error());
  const std::optional<std::string> line = program->readLine(std::chrono::seconds(30));
  // A missing line also differs from "halted", so it fails here.
  if (line != "halted") return std::unexpected(argv.front() + " did not halt inside a write");
  return program;
}

}  // namespace testkit
