#include "dripping_http_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

#include "library_driver.h"

namespace lifecycle {
namespace {

constexpr std::size_t kDrop = 128;
constexpr auto kPause = std::chrono::milliseconds(5);
// What a body that never ends promises.
constexpr std::string_view kEndlessLength = "268435456";

struct Server {
  int listener = -1;
  std::uint16_t port = 0;
  std::string body;  // empty: endless
  std::atomic<int> answered{0};
};

// Made at first use and never destroyed: its threads serve until the process ends.
Server* running = nullptr;

bool sendAll(int connection, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Reads the request head, then drips the body until it ends or the client goes.
void answer(const Server& server, int connection) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      close(connection);
      return;
    }
    head.append(buffer, static_cast<std::size_t>(got));
  }
  const bool endless = server.body.empty();
  const std::string status = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                             (endless ? std::string(kEndlessLength) : std::to_string(server.body.size())) +
                             "\r\nConnection: close\r\n\r\n";
  const char zeros[kDrop] = {};
  bool open = sendAll(connection, status);
  for (std::size_t at = 0; open && (endless || at < server.body.size()); at += kDrop) {
    std::this_thread::sleep_for(kPause);
    open = sendAll(connection, endless ? std::string_view(zeros, kDrop) : std::string_view(server.body).substr(at, kDrop));
  }
  close(connection);
}

Server* start(const std::string& body) {
  auto* server = new Server;
  server->body = body;
  server->listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  require(server->listener >= 0 && bind(server->listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
              listen(server->listener, 64) == 0 &&
              getsockname(server->listener, reinterpret_cast<sockaddr*>(&address), &length) == 0,
          std::string("cannot listen on loopback: ") + std::strerror(errno));
  server->port = ntohs(address.sin_port);
  std::thread([server] {
    for (;;) {
      const int connection = accept4(server->listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      server->answered.fetch_add(1);
      std::thread(answer, std::cref(*server), connection).detach();
    }
  }).detach();
  return server;
}

}  // namespace

std::string drippingServerUrl(const std::string& path, const std::string& body) {
  if (running == nullptr) running = start(body);
  return "http://127.0.0.1:" + std::to_string(running->port) + path;
}

int drippingServerRequests() { return running != nullptr ? running->answered.load() : 0; }

}  // namespace lifecycle
