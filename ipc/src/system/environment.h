#pragma once

#include <sys/socket.h>

#include <chrono>
#include <cstdint>

#include "rings/ring_reader.h"

namespace IPC {

// The two waits of a connection attempt; tests shorten them.
struct Timeouts {
  std::chrono::milliseconds busyPipe{10000};     // unbroken busy connects before giving up
  std::chrono::milliseconds transaction{10000};  // for the service's handshake reply
};

enum class ProcessAccess {
  Watch,             // to learn when the process ends
  WatchAndHandOver,  // and to hand descriptors to it
};

// What a connection asks of the system, in one place so that tests can stand in
// for the parts they cannot make happen for real.
struct Environment {
  Timeouts timeouts;
  // A descriptor that becomes readable when the process ends, or -1.
  int (*openProcess)(std::uint32_t processId, ProcessAccess access);
  std::uint32_t (*ownUserId)();
  // 0, or -1 with errno set, as connect(2).
  int (*connectSocket)(int socket, const sockaddr* address, socklen_t length);
  AssemblyAllocator allocateAssembly;

  Environment();
};

}  // namespace IPC
