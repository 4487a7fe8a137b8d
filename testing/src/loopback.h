#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace testkit {

// A TCP socket listening on 127.0.0.1 at a port the system picked; the error says why
// there is none.
struct LoopbackListener {
  int socket = -1;
  std::uint16_t port = 0;
};
std::expected<LoopbackListener, std::string> listenOnLoopback();

// A port of 127.0.0.1 that was free a moment ago, for a server that binds it itself.
std::expected<std::uint16_t, std::string> freeLoopbackPort();

// Whether something accepts connections on 127.0.0.1 at the port now.
bool acceptsConnections(std::uint16_t port);

}  // namespace testkit
