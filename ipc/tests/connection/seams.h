#pragma once

#include "system/environment.h"

namespace ipc_test {

// Stand-ins for what a test cannot make happen for real.
int openProcessWithoutHandOver(std::uint32_t processId, IPC::ProcessAccess access);
std::uint32_t foreignUserId();
int connectRefused(int socket, const sockaddr* address, socklen_t length);
std::uint8_t* allocateAtMostOneMegabyte(std::size_t bytes);

}  // namespace ipc_test
