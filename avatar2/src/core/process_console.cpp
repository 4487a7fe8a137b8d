#include "core/process_console.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace avatar {

bool writeToProcessConsole(pid_t process, std::string_view text) {
  const std::string output = "/proc/" + std::to_string(process) + "/fd/1";
  struct stat status {};
  if (stat(output.c_str(), &status) != 0 || !S_ISCHR(status.st_mode)) return false;
  const int fd = open(output.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool written = isatty(fd) == 1;
  while (written && !text.empty()) {
    const ssize_t count = write(fd, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) written = false;
    else text.remove_prefix(static_cast<std::size_t>(count));
  }
  close(fd);
  return written;
}

}  // namespace avatar
