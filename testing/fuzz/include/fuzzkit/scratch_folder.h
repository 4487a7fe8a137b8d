#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fuzzkit {

// Where a harness keeps the files it writes for each input: the memory file system
// where the machine has one (a file written there costs no disk write), else the
// system's temporary folder; the name carries the process id, so parallel runs of
// one target keep apart.
inline std::filesystem::path scratchPath(const std::string& name) {
  std::error_code unknown;
  const std::filesystem::path parent =
      std::filesystem::is_directory("/dev/shm", unknown) ? "/dev/shm" : std::filesystem::temp_directory_path();
  return parent / (name + "." + std::to_string(::getpid()));
}

}  // namespace fuzzkit
