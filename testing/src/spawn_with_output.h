#pragma once

#include <sys/types.h>

#include <expected>
#include <string>
#include <vector>

namespace testkit {

// A child process whose standard output is the read end of a pipe.
struct SpawnedChild {
  pid_t pid = -1;
  int output = -1;  // close-on-exec; the caller closes it
};

// Starts argv (argv[0] looked up in PATH) with its standard output piped back.
std::expected<SpawnedChild, std::string> spawnWithOutput(const std::vector<std::string>& argv);

}  // namespace testkit
