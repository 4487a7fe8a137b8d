/*
 * Runs a program to its end and returns its output and exit code. Output is read to the end before
 * waitpid, since a child whose output nobody drains could block and not exit.
 */
#include "testkit/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "spawn_with_output.h"

namespace testkit {

std::expected<ProgramResult, std::string> runProgram(const std::vector<std::string>& argv) {
  auto child = spawnWithOutput(argv);
  if (!child) return std::unexpected(child.error());

  ProgramResult result;
  char buffer[4096];
  for (;;) {
    ssize_t got = read(child->output, buffer, sizeof(buffer));
    if (got > 0) {
      result.output.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(child->output);

  int status = 0;
  while (waitpid(child->pid, &status, 0) < 0) {
    if (errno != EINTR) return std::unexpected(std::string("waitpid: ") + std::strerror(errno));
  }
  // A child killed by a signal has no exit code and gives -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace testkit
