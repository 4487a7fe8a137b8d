#include "geometric/atomic_file.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace kyxa {
namespace {

// Distinct for every file written in this process, so that two writers of one target
// never share a temporary file.
std::string temporaryName(const std::string& target) {
  static constinit std::atomic<unsigned> counter{0};
  return target + ".partial-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

}  // namespace

AtomicFile::AtomicFile(const char* path, const char* mode) : target_(path), temporary_(temporaryName(target_)) {
  file_ = std::fopen(temporary_.c_str(), mode);
}

AtomicFile::~AtomicFile() {
  if (!file_) return;
  std::fclose(file_);
  std::remove(temporary_.c_str());
}

bool AtomicFile::commit() {
  if (!file_) return false;
  const bool written = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (written && closed && std::rename(temporary_.c_str(), target_.c_str()) == 0) return true;
  std::remove(temporary_.c_str());
  return false;
}

}  // namespace kyxa
