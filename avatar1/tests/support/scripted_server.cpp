#include "scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace avatar1_test {
namespace {

constexpr std::size_t kMaxRequestHead = 64 * 1024;

}  // namespace

std::unique_ptr<ScriptedServer> ScriptedServer::start(int lastOctet, Answer answer) {
  std::unique_ptr<ScriptedServer> server(new ScriptedServer(lastOctet, std::move(answer)));
  server->listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl((127u << 24) | static_cast<std::uint32_t>(lastOctet));
  socklen_t length = sizeof(address);
  if (server->listener_ < 0 || bind(server->listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(server->listener_, 128) != 0 ||
      getsockname(server->listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::fprintf(stderr, "no server on 127.0.0.%d: %s\n", lastOctet, std::strerror(errno));
    return nullptr;
  }
  server->port_ = ntohs(address.sin_port);
  server->stop_ = eventfd(0, EFD_CLOEXEC);
  server->gate_ = eventfd(0, EFD_CLOEXEC);
  server->acceptor_ = std::thread([raw = server.get()] { raw->acceptConnections(); });
  return server;
}

ScriptedServer::~ScriptedServer() {
  std::uint64_t one = 1;
  if (acceptor_.joinable()) {
    (void)!write(stop_, &one, sizeof(one));
    acceptor_.join();
  }
  for (std::thread& thread : threads_) thread.join();
  for (int connection : connections_) ::close(connection);
  for (int fd : {stop_, gate_, listener_})
    if (fd >= 0) ::close(fd);
}

std::string ScriptedServer::authority() const { return "127.0.0." + std::to_string(lastOctet_) + ":" + std::to_string(port_); }

std::string ScriptedServer::url(std::string_view path) const { return "http://" + authority() + std::string(path); }

std::vector<ScriptedServer::Request> ScriptedServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void ScriptedServer::openGate() {
  std::uint64_t one = 1;
  (void)!write(gate_, &one, sizeof(one));
}

// True when fd is ready; false at the stop, or when the time (-1: none) runs out.
bool ScriptedServer::waitFor(int fd, short events, int timeoutMs) const {
  for (;;) {
    pollfd entries[2] = {{fd, events, 0}, {stop_, POLLIN, 0}};
    const int ready = poll(entries, 2, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0 && entries[1].revents == 0 && entries[0].revents != 0;
  }
}

void ScriptedServer::acceptConnections() {
  while (waitFor(listener_, POLLIN, -1)) {
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.push_back(connection);
    threads_.emplace_back([this, connection] { serve(connection); });
  }
}

// Reads up to the blank line that ends a request head; what follows stays in the buffer.
bool ScriptedServer::readHead(int connection, std::string& buffer, std::string& head) const {
  std::size_t end;
  while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
    if (buffer.size() > kMaxRequestHead || !waitFor(connection, POLLIN, -1)) return false;
    char bytes[4096];
    const ssize_t got = recv(connection, bytes, sizeof(bytes), 0);
    if (got <= 0) return false;
    buffer.append(bytes, static_cast<std::size_t>(got));
  }
  head = buffer.substr(0, end + 4);
  buffer.erase(0, end + 4);
  return true;
}

void ScriptedServer::serve(int connection) {
  std::string buffer, head;
  while (readHead(connection, buffer, head)) {
    const std::size_t pathStart = head.find(' ') + 1;
    Request request{head.substr(pathStart, head.find(' ', pathStart) - pathStart), head};
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    const int now = ++answering_;
    for (int most = mostAnswering_.load(); now > most && !mostAnswering_.compare_exchange_weak(most, now);) {
    }
    Reply reply(*this, connection);
    answer_(request, reply);
    --answering_;
    if (reply.closing_) break;
  }
  shutdown(connection, SHUT_RDWR);
}

bool ScriptedServer::Reply::send(std::string_view bytes) {
  while (!bytes.empty()) {
    if (!server_.waitFor(connection_, POLLOUT, -1)) return false;
    const ssize_t sent = ::send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

bool ScriptedServer::Reply::pause(std::chrono::milliseconds time) {
  // Ends early only at the stop or when the peer closes.
  const auto until = std::chrono::steady_clock::now() + time;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return true;
    pollfd entries[2] = {{connection_, POLLRDHUP, 0}, {server_.stop_, POLLIN, 0}};
    const int ready = poll(entries, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || entries[1].revents != 0 || (entries[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
      return false;
  }
}

bool ScriptedServer::Reply::waitForGate() { return server_.waitFor(server_.gate_, POLLIN, -1); }

std::string okAnswer(std::string_view body, std::string_view extraHeaders) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + std::string(extraHeaders) +
         "\r\n" + std::string(body);
}

void crawl(ScriptedServer::Reply& reply, int bytesPerSecond) {
  if (!reply.send("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n")) return;
  const std::string piece(static_cast<std::size_t>(bytesPerSecond / 10), 'c');
  while (reply.send(piece) && reply.pause(std::chrono::milliseconds(100))) {
  }
  reply.close();
}

}  // namespace avatar1_test
