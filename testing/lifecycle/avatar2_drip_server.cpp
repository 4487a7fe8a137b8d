#include "avatar2_drip_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

#include "avatar2_driver.h"

namespace lifecycle::avatar2 {
namespace {

constexpr std::size_t kDripBytes = 128;
constexpr auto kDripPause = std::chrono::milliseconds(5);

bool sendAll(int connection, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Reads the request head (its end, the peer's close or an error), then drips body.
void answer(int connection, const std::string& body) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  const std::string status = "HTTP/1.1 200 OK\r\nContent-Type: model/gltf-binary\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  bool open = sendAll(connection, status);
  for (std::size_t at = 0; open && at < body.size(); at += kDripBytes) {
    std::this_thread::sleep_for(kDripPause);
    open = sendAll(connection, std::string_view(body).substr(at, kDripBytes));
  }
  close(connection);
}

struct DripServer {
  int listener = -1;
  std::uint16_t port = 0;
  std::string body;
  std::atomic<int> connections{0};
};

DripServer* startServer(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  require(file.good(), "cannot read " + path);
  // Never destroyed: its threads serve until the process ends.
  auto* server = new DripServer;
  server->body.assign(std::istreambuf_iterator<char>(file), {});
  server->listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  require(server->listener >= 0 && bind(server->listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
              listen(server->listener, 64) == 0 &&
              getsockname(server->listener, reinterpret_cast<sockaddr*>(&address), &length) == 0,
          "cannot listen on 127.0.0.1");
  server->port = ntohs(address.sin_port);
  std::thread([server] {
    for (;;) {
      const int connection = accept4(server->listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      ++server->connections;
      std::thread(answer, connection, std::cref(server->body)).detach();
    }
  }).detach();
  return server;
}

DripServer& server() {
  static DripServer* const running = startServer(defaultModelPath());
  return *running;
}

}  // namespace

std::string drippedModelUrl() { return "http://127.0.0.1:" + std::to_string(server().port) + "/default_model.glb"; }

int drippedConnections() { return server().connections.load(); }

}  // namespace lifecycle::avatar2
