#include "avatar2_drip_server.h"

#include <fcntl.h>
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
#include <vector>

#include "avatar2_driver.h"

namespace lifecycle::avatar2 {
namespace {

constexpr std::size_t kDripBytes = 128;
constexpr auto kDripPause = std::chrono::milliseconds(5);

// One client: its request head is read first, then its answer sent a drip at a time.
struct Connection {
  int socket;
  std::string head;
  std::string answer;
  std::size_t sent = 0;
};

// Served by one thread of its own, made before the library is loaded, so that the host
// makes no thread while the library runs.
struct DripServer {
  int listener = -1;
  std::uint16_t port = 0;
  std::string body;
  std::atomic<int> connections{0};
};

// Reads what the client sent so far; false when it has gone.
bool readHead(Connection& client) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = recv(client.socket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
      client.head.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
  }
}

// Sends the next drip once the head is complete; false when the answer is done or the
// client has gone.
bool drip(Connection& client) {
  if (!readHead(client)) return false;
  if (client.head.find("\r\n\r\n") == std::string::npos) return true;
  const std::string_view rest = std::string_view(client.answer).substr(client.sent, kDripBytes);
  const ssize_t sent = send(client.socket, rest.data(), rest.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  client.sent += static_cast<std::size_t>(sent);
  return client.sent < client.answer.size();
}

void serve(DripServer& server) {
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: model/gltf-binary\r\nContent-Length: " +
                             std::to_string(server.body.size()) + "\r\nConnection: close\r\n\r\n" + server.body;
  std::vector<Connection> clients;
  for (;;) {
    for (int socket; (socket = accept4(server.listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
      ++server.connections;
      clients.push_back({socket, {}, answer});
    }
    std::erase_if(clients, [](Connection& client) {
      if (drip(client)) return false;
      close(client.socket);
      return true;
    });
    std::this_thread::sleep_for(kDripPause);
  }
}

DripServer* startServer(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  require(file.good(), "cannot read " + path);
  // Never destroyed: its thread serves until the process ends.
  auto* server = new DripServer;
  server->body.assign(std::istreambuf_iterator<char>(file), {});
  server->listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  require(server->listener >= 0 && bind(server->listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
              listen(server->listener, 64) == 0 &&
              getsockname(server->listener, reinterpret_cast<sockaddr*>(&address), &length) == 0,
          "cannot listen on 127.0.0.1");
  server->port = ntohs(address.sin_port);
  std::thread([server] { serve(*server); }).detach();
  return server;
}

DripServer& server() {
  static DripServer* const running = startServer(defaultModelPath());
  return *running;
}

}  // namespace

void prepareDripServer() { (void)server(); }

std::string drippedModelUrl() { return "http://127.0.0.1:" + std::to_string(server().port) + "/default_model.glb"; }

int drippedConnections() { return server().connections.load(); }

}  // namespace lifecycle::avatar2
