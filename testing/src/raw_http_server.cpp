/*
 * Answers connections with fixed bytes, whatever the request says, so that clients can be tested
 * against odd or endless responses. One thread accepts and serves connections in turn; an endless
 * answer occupies it until the peer leaves or the server stops. The stop_ eventfd wakes that
 * thread's polls, and the destructor signals it, joins the thread and then closes the descriptors.
 */
#include "testkit/raw_http_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "loopback.h"

namespace testkit {
namespace {

constexpr std::size_t kMaxRequestHead = 64 * 1024;
constexpr int kRequestTimeoutMs = 5000;

// Reads until the blank line that ends a request head, the size limit, the timeout or
// the peer's close.
void readRequestHead(int connection) {
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
    pollfd entry{connection, POLLIN, 0};
    // The timeout applies to one wait, not to the whole head. The response is sent even if the
    // head stayed incomplete.
    if (poll(&entry, 1, kRequestTimeoutMs) <= 0) return;
    ssize_t got = recv(connection, buffer, sizeof(buffer), 0);
    if (got <= 0) return;
    head.append(buffer, static_cast<std::size_t>(got));
  }
}

void sendAll(int connection, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a vanished peer into an error here; otherwise SIGPIPE could end the test
    // process.
    ssize_t sent = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

}  // namespace

std::expected<std::unique_ptr<RawHttpServer>, std::string> RawHttpServer::start(std::string response,
                                                                              bool holdOpen) {
  return listen(std::unique_ptr<RawHttpServer>(new RawHttpServer(std::move(response), holdOpen)));
}

std::expected<std::unique_ptr<RawHttpServer>, std::string> RawHttpServer::startEndless(std::string head,
                                                                                     std::string repeated) {
  // The head is sent once, then repeated is sent over and over.
  return listen(std::unique_ptr<RawHttpServer>(new RawHttpServer(std::move(head), false, std::move(repeated))));
}

std::expected<std::unique_ptr<RawHttpServer>, std::string> RawHttpServer::listen(
    std::unique_ptr<RawHttpServer> server) {
  auto listener = listenOnLoopback();
  if (!listener) return std::unexpected(listener.error());
  // Stored at once, so the destructor closes the socket if a later step fails.
  server->listener_ = listener->socket;
  server->port_ = listener->port;
  server->stop_ = eventfd(0, EFD_CLOEXEC);
  if (server->stop_ < 0) return std::unexpected(std::string("eventfd: ") + std::strerror(errno));
  // Starts last because serve() uses listener_ and stop_. The raw pointer stays valid because the
  // destructor joins the thread.
  server->thread_ = std::thread([raw = server.get()] { raw->serve(); });
  return server;
}

RawHttpServer::~RawHttpServer() {
  if (thread_.joinable()) {
    // The eventfd is not read afterwards, so it stays readable and later polls see the stop as
    // well.
    std::uint64_t one = 1;
    (void)!write(stop_, &one, sizeof(one));
    thread_.join();
  }
  // The thread adds to held_, so this must follow the join.
  for (int connection : held_) close(connection);
  if (stop_ >= 0) close(stop_);
  if (listener_ >= 0) close(listener_);
}

// False once the peer has gone or the server is stopping.
bool RawHttpServer::sendUnlessStopped(int connection, std::string_view bytes) const {
  while (!bytes.empty()) {
    pollfd entries[2] = {{connection, POLLOUT, 0}, {stop_, POLLIN, 0}};
    if (poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (entries[1].revents != 0 || (entries[0].revents & (POLLERR | POLLHUP)) != 0) return false;
    // MSG_DONTWAIT keeps a large send from blocking where stop_ could not interrupt it; EAGAIN
    // leads back to poll.
    ssize_t sent = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string RawHttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void RawHttpServer::serve() {
  for (;;) {
    pollfd entries[2] = {{listener_, POLLIN, 0}, {stop_, POLLIN, 0}};
    if (poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (entries[1].revents != 0) return;
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // A client may give up between poll and accept; that must not end the server.
    if (connection < 0) continue;
    ++connections_;
    answer(connection);
  }
}

void RawHttpServer::answer(int connection) {
  readRequestHead(connection);
  sendAll(connection, response_);
  // The loop has no body because sendUnlessStopped does the work and its false result ends it.
  if (!repeated_.empty())
    while (sendUnlessStopped(connection, repeated_)) {
    }
  if (holdOpen_) {
    // The client sees no end of the response until the server is destroyed.
    held_.push_back(connection);
  } else {
    close(connection);
  }
}

}  // namespace testkit
