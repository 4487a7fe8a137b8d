#include "dripping_http_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "library_driver.h"

namespace lifecycle {
namespace {

constexpr std::string_view kHead =
    "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 268435456\r\n\r\n";
constexpr std::size_t kDrop = 512;
constexpr auto kPause = std::chrono::milliseconds(2);

// Plain data, so that nothing of the server runs at exit.
std::uint16_t port = 0;
std::atomic<int> answered{0};

// Reads the request head, then drips the body until the client goes.
void answer(int connection) {
  std::string head;
  char buffer[1024];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
    if (got <= 0) {
      close(connection);
      return;
    }
    head.append(buffer, static_cast<std::size_t>(got));
  }
  answered.fetch_add(1);
  bool open = send(connection, kHead.data(), kHead.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(kHead.size());
  const char drop[kDrop] = {};
  while (open) {
    std::this_thread::sleep_for(kPause);
    open = send(connection, drop, sizeof(drop), MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(drop));
  }
  close(connection);
}

void serve(int listener) {
  for (;;) {
    const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) std::thread(answer, connection).detach();
  }
}

std::uint16_t startListening() {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  require(listener >= 0 && bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
              ::listen(listener, 64) == 0 &&
              getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0,
          std::string("cannot listen on loopback: ") + std::strerror(errno));
  std::thread(serve, listener).detach();
  return ntohs(address.sin_port);
}

}  // namespace

std::string drippingServerUrl(const std::string& path) {
  if (port == 0) port = startListening();
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

int drippingServerRequests() { return answered.load(); }

}  // namespace lifecycle
