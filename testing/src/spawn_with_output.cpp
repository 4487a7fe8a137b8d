/*
 * Starts a program with its standard output going into a pipe, and hands back the process id and
 * the pipe's read end; nothing here waits for the child, so that is left to the caller.
 */
#include "spawn_with_output.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace testkit {

std::expected<SpawnedChild, std::string> spawnWithOutput(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::unexpected(std::string("no program given"));
  int pipeFds[2];
  // Close-on-exec drops both pipe ends when the child execs, while the copy that dup2 puts on
  // standard output lacks the flag and stays open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::unexpected(std::string("pipe: ") + std::strerror(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);

  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  // The error comes back as the return value, so errno is not consulted.
  int spawnError = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, a reader would never see end of file.
  close(pipeFds[1]);
  if (spawnError != 0) {
    close(pipeFds[0]);
    return std::unexpected(argv[0] + ": " + std::strerror(spawnError));
  }
  return SpawnedChild{pid, pipeFds[0]};
}

}  // namespace testkit
