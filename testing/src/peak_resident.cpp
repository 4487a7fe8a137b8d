/*
 * Reads memory figures of the current process from /proc and resets its peak resident size, so a
 * test can measure the peak of one stretch of code.
 */
#include "testkit/peak_resident.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace testkit {

std::uint64_t statusBytes(std::string_view field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(status, line);) {
    // The kernel gives kB and stoull stops at the unit: "VmHWM: 2048 kB" yields 2097152.
    if (line.starts_with(prefix)) return std::stoull(line.substr(prefix.size())) * 1024;
  }
  // An unknown field gives 0, not an error.
  return 0;
}

std::expected<void, std::string> resetPeakResidentSize() {
  const int file = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
  if (file < 0) {
    return std::unexpected("/proc/self/clear_refs does not open for writing: " + std::string(std::strerror(errno)));
  }
  // Writing 5 makes Linux reset the peak to the current resident size.
  const bool written = ::write(file, "5", 1) == 1;
  // Saved because close may change errno.
  const int error = errno;
  ::close(file);
  if (!written) return std::unexpected("/proc/self/clear_refs refuses \"5\": " + std::string(std::strerror(error)));
  return {};
}

}  // namespace testkit
