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
#include <vector>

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
  std::string head;
  std::string body;  // empty: endless
  std::atomic<int> accepted{0};
};

// One client: its request head is read first, then the answer sent a drop at a time.
struct Client {
  int socket;
  std::string request;
  std::size_t sent = 0;  // of the head and the body
};

// Made once and never destroyed: its thread serves until the process ends.
Server* running = nullptr;

// Reads what the client sent so far; false once it has gone.
bool readRequest(Client& client) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = recv(client.socket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
      client.request.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
  }
}

// The next drop of the answer: the rest of the head, then the body (zeros when endless).
std::string_view nextDrop(const Server& server, const Client& client) {
  static constexpr char kZeros[kDrop] = {};
  if (client.sent < server.head.size()) return std::string_view(server.head).substr(client.sent);
  if (server.body.empty()) return {kZeros, kDrop};
  return std::string_view(server.body).substr(client.sent - server.head.size(), kDrop);
}

// Sends the next drop once the request head is whole; false when the answer is done
// or the client has gone.
bool drip(const Server& server, Client& client) {
  if (!readRequest(client)) return false;
  if (client.request.find("\r\n\r\n") == std::string::npos) return true;
  const std::string_view drop = nextDrop(server, client);
  if (drop.empty()) return false;
  const ssize_t sent = send(client.socket, drop.data(), drop.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  client.sent += static_cast<std::size_t>(sent);
  return true;
}

void serve(Server& server) {
  std::vector<Client> clients;
  for (;;) {
    for (int socket; (socket = accept4(server.listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
      server.accepted.fetch_add(1);
      clients.push_back({socket, {}});
    }
    std::erase_if(clients, [&](Client& client) {
      if (drip(server, client)) return false;
      close(client.socket);
      return true;
    });
    std::this_thread::sleep_for(kPause);
  }
}

}  // namespace

void startDrippingServer(std::string body) {
  require(running == nullptr, "the dripping server is already started");
  auto* server = new Server;
  server->head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                 (body.empty() ? std::string(kEndlessLength) : std::to_string(body.size())) +
                 "\r\nConnection: close\r\n\r\n";
  server->body = std::move(body);
  server->listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  require(server->listener >= 0 && bind(server->listener, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
              listen(server->listener, 64) == 0 &&
              getsockname(server->listener, reinterpret_cast<sockaddr*>(&address), &length) == 0,
          std::string("cannot listen on loopback: ") + std::strerror(errno));
  server->port = ntohs(address.sin_port);
  running = server;
  std::thread([server] { serve(*server); }).detach();
}

std::string drippingServerUrl(const std::string& path) {
  require(running != nullptr, "the dripping server is not started");
  return "http://127.0.0.1:" + std::to_string(running->port) + path;
}

int drippingServerRequests() { return running != nullptr ? running->accepted.load() : 0; }

}  // namespace lifecycle
