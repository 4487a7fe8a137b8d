#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "system/environment.h"

namespace IPC {

// The service listens on a sequenced-packet Unix socket named "VelmonIPC" followed
// by its service name, in the user's runtime directory ($XDG_RUNTIME_DIR, else the
// temporary folder). The socket keeps message boundaries and serves the handshake
// only.
std::filesystem::path pipePath(std::string_view serviceName);

// Connects, retrying while the service's backlog is full. 0 with the socket, 6 when
// refused for lack of rights, else 1 (no service, or busy through the whole wait).
std::int32_t openPipe(std::string_view serviceName, const Environment& environment, int& socket);

struct PeerCredentials {
  std::uint32_t processId = 0;
  std::uint32_t userId = 0;
};
bool peerCredentials(int socket, PeerCredentials& credentials);

// Sends the request with its descriptors and waits up to timeout for the reply
// (at most buffer's size) and the descriptors that came with it. 0 with the reply's
// length (0 when the service sent nothing or hung up); 3 when sending failed, the
// wait ran out or the reply did not fit.
std::int32_t transact(int socket, std::span<const std::uint8_t> request, std::span<const int> descriptors,
                      std::span<std::uint8_t> buffer, std::size_t& replyLength, std::vector<int>& received,
                      std::chrono::milliseconds timeout);

}  // namespace IPC
