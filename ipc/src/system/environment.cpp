#include "system/environment.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace IPC {
namespace {

int openProcessDescriptor(std::uint32_t processId, ProcessAccess) {
  return static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(processId), 0u));
}

std::uint32_t currentUserId() { return static_cast<std::uint32_t>(getuid()); }

}  // namespace

Environment::Environment()
    : openProcess(openProcessDescriptor),
      ownUserId(currentUserId),
      connectSocket(::connect),
      allocateAssembly(IPC::allocateAssembly) {}

}  // namespace IPC
