/*
 * Opens and probes TCP sockets on the loopback address, so servers and their clients can meet on
 * this machine. The listener is the base: a free port is found by opening one and closing it
 * again.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testkit {
namespace {

sockaddr_in loopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Reads errno, so it must run before another call can change it.
std::string failure(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

}  // namespace

std::expected<LoopbackListener, std::string> listenOnLoopback() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::unexpected(failure("socket"));
  // Port 0 lets the system choose; getsockname then writes the chosen port into address.
  auto address = loopbackAddress(0);
  socklen_t length = sizeof(address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 16) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // The message is built before close, which may overwrite errno.
    std::string error = failure("bind");
    close(fd);
    return std::unexpected(error);
  }
  // The caller now owns the socket and must close it.
  return LoopbackListener{fd, ntohs(address.sin_port)};
}

std::expected<std::uint16_t, std::string> freeLoopbackPort() {
  auto listener = listenOnLoopback();
  if (!listener) return std::unexpected(listener.error());
  close(listener->socket);
  return listener->port;
}

bool acceptsConnections(std::uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  auto address = loopbackAddress(port);
  // The kernel completes the connection from the listen queue, so the server need not have called
  // accept yet.
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return connected;
}

}  // namespace testkit
