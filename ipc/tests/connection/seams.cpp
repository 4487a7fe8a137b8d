#include "seams.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace ipc_test {

int openProcessWithoutHandOver(std::uint32_t processId, IPC::ProcessAccess access) {
  if (access == IPC::ProcessAccess::WatchAndHandOver) return -1;
  return static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0u));
}

std::uint32_t foreignUserId() { return static_cast<std::uint32_t>(getuid()) + 1; }

int connectRefused(int, const sockaddr*, socklen_t) {
  errno = EACCES;
  return -1;
}

std::uint8_t* allocateAtMostOneMegabyte(std::size_t bytes) {
  return bytes <= (1u << 20) ? IPC::allocateAssembly(bytes) : nullptr;
}

}  // namespace ipc_test
