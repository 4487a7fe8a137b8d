/*
 * Plays scripted HTTP answers, step by step with waits, on several loopback addresses that share
 * one port. A single thread polls the listeners, the connections and a stop eventfd. A connection
 * collects input until a request is complete, the script turns that request into an Answer, and
 * its steps are sent as they fall due. What follows the last step depends on the answer's then
 * value. The mutex guards the recorded requests and the connection count, which tests read from
 * other threads.
 */
#include "testkit/scripted_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>

namespace testkit {
namespace {

using SteadyClock = std::chrono::steady_clock;

std::string failedCall(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

int listenAt(int host, std::uint16_t port, std::uint16_t& bound) {
  // Non-blocking, because serve() accepts until accept4 reports that nobody is waiting.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<std::uint32_t>(host - 1));
  socklen_t length = sizeof(address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 1024) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  bound = ntohs(address.sin_port);
  return fd;
}

std::size_t contentLength(std::string_view head) {
  SeenRequest request;
  request.head = head;
  const std::string value = request.header("content-length");
  std::size_t length = 0;
  // A missing or unreadable value leaves length at 0, so the request counts as having no body.
  std::from_chars(value.data(), value.data() + value.size(), length);
  return length;
}

}  // namespace

std::string SeenRequest::path() const {
  const std::size_t first = head.find(' ');
  if (first == std::string::npos) return {};
  const std::size_t second = head.find(' ', first + 1);
  // For "GET /a?b HTTP/1.1" the spaces are at 3 and 8, so 4 characters from index 4 give "/a?b".
  return head.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

std::string SeenRequest::header(std::string_view name) const {
  for (std::size_t line = head.find("\r\n"); line != std::string::npos; line = head.find("\r\n", line + 2)) {
    const std::size_t start = line + 2;
    // The length check comes first so that the colon test stays inside head. The colon keeps a
    // name from matching a longer one that begins with it.
    if (head.size() - start > name.size() && head[start + name.size()] == ':' &&
        strncasecmp(head.data() + start, name.data(), name.size()) == 0) {
      std::size_t value = start + name.size() + 1;
      while (value < head.size() && head[value] == ' ') ++value;
      return head.substr(value, head.find("\r\n", value) - value);
    }
  }
  return {};
}

std::string httpAnswer(int status, std::string_view headerLines, std::string_view body) {
  // headerLines must end in a line break if it is not empty, since Content-Length follows
  // directly.
  return "HTTP/1.1 " + std::to_string(status) + " Scripted\r\n" + std::string(headerLines) +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// State of one client between poll rounds. While answering is set, step is the index of the step
// waiting or being sent, and output holds what is left of its bytes.
struct ScriptedHttpServer::Connection {
  int fd = -1;
  int host = 0;
  std::string input;
  bool answering = false;
  Answer answer;
  std::size_t step = 0;
  std::string output;  // of the step being sent
  SteadyClock::time_point due{};
};

std::expected<std::unique_ptr<ScriptedHttpServer>, std::string> ScriptedHttpServer::start(int hosts,
                                                                                        Script script) {
  std::unique_ptr<ScriptedHttpServer> server(new ScriptedHttpServer(std::move(script)));
  for (int attempt = 0; attempt < 20 && server->listeners_.empty(); ++attempt) {
    std::uint16_t port = 0;
    for (int host = 1; host <= hosts; ++host) {
      // The first host passes port 0 and the system picks one; bound is the same variable, so the
      // remaining hosts ask for that port.
      const int fd = listenAt(host, port, port);
      if (fd < 0) {
        // The picked port may be taken on a later address. The whole set is then dropped and a new
        // port tried, up to 20 times.
        for (int open : server->listeners_) close(open);
        server->listeners_.clear();
        break;
      }
      server->listeners_.push_back(fd);
    }
    server->port_ = port;
  }
  if (server->listeners_.empty()) return std::unexpected(failedCall("bind"));
  server->stop_ = eventfd(0, EFD_CLOEXEC);
  if (server->stop_ < 0) return std::unexpected(failedCall("eventfd"));
  server->thread_ = std::thread([raw = server.get()] { raw->serve(); });
  return server;
}

ScriptedHttpServer::~ScriptedHttpServer() {
  if (thread_.joinable()) {
    std::uint64_t one = 1;
    (void)!write(stop_, &one, sizeof(one));
    // The thread closes its client connections itself before it ends; the listeners it polls may
    // be closed once it has.
    thread_.join();
  }
  for (int fd : listeners_) close(fd);
  if (stop_ >= 0) close(stop_);
}

std::string ScriptedHttpServer::url(int host, std::string_view path) const {
  return "http://127.0.0." + std::to_string(host) + ":" + std::to_string(port_) + std::string(path);
}

std::vector<SeenRequest> ScriptedHttpServer::requests() const {
  std::lock_guard guard(mutex_);
  return seen_;
}

int ScriptedHttpServer::connections() const {
  std::lock_guard guard(mutex_);
  return connections_;
}

void ScriptedHttpServer::serve() {
  std::map<int, Connection> open;
  std::vector<pollfd> entries;
  char buffer[16384];
  for (;;) {
    const auto now = SteadyClock::now();
    int timeoutMs = -1;
    entries.clear();
    // The order of entries matters: the stop event is at 0, host i at index i, and the connections
    // follow.
    entries.push_back({stop_, POLLIN, 0});
    for (int fd : listeners_) entries.push_back({fd, POLLIN, 0});
    for (auto& [fd, connection] : open) {
      short events = POLLIN;
      if (connection.answering) {
        if (!connection.output.empty()) {
          // Asked for only with bytes pending, since an idle socket is nearly always writable and
          // poll would return at once.
          events |= POLLOUT;
        } else if (connection.step < connection.answer.steps.size()) {
          // Rounded up, so that 0.4 ms becomes 1 and not 0, which would make poll spin until the
          // step is due.
          const auto wait = std::chrono::ceil<std::chrono::milliseconds>(connection.due - now).count();
          const int clamped = static_cast<int>(std::max<long long>(wait, 0));
          // The earliest due step sets the timeout; -1 means waiting without limit.
          timeoutMs = timeoutMs < 0 ? clamped : std::min(timeoutMs, clamped);
        }
      }
      entries.push_back({fd, events, 0});
    }
    if (poll(entries.data(), entries.size(), timeoutMs) < 0 && errno != EINTR) break;
    if (entries[0].revents != 0) break;
    for (std::size_t i = 1; i <= listeners_.size(); ++i) {
      if ((entries[i].revents & POLLIN) == 0) continue;
      for (;;) {
        const int fd = accept4(listeners_[i - 1], nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        // Accepting comes before the closing below, so a descriptor number freed in this round
        // cannot be reused while its old entry is still in the list. New connections get an entry
        // in the next round.
        Connection& made = open[fd];
        made.fd = fd;
        made.host = static_cast<int>(i);
        std::lock_guard guard(mutex_);
        ++connections_;
      }
    }
    // Read again after poll, so a step that fell due during the wait is sent now.
    const auto later = SteadyClock::now();
    for (std::size_t i = 1 + listeners_.size(); i < entries.size(); ++i) {
      Connection& connection = open.at(entries[i].fd);
      bool done = (entries[i].revents & (POLLERR | POLLHUP)) != 0;
      if (!done && (entries[i].revents & POLLIN) != 0) {
        const ssize_t got = recv(connection.fd, buffer, sizeof(buffer), 0);
        if (got <= 0 && !(got < 0 && (errno == EAGAIN || errno == EINTR))) done = true;
        if (got > 0) connection.input.append(buffer, static_cast<std::size_t>(got));
      }
      if (!done && !connection.answering) {
        const std::size_t end = connection.input.find("\r\n\r\n");
        if (end != std::string::npos) {
          // The head keeps the line break of its last header but not the blank line.
          const std::size_t bodyLength = contentLength(std::string_view(connection.input).substr(0, end + 2));
          // With the head ending at 40 and a body of 5, the request is complete at 49 bytes. Until
          // then the input stays as it is.
          if (connection.input.size() >= end + 4 + bodyLength) {
            SeenRequest request{connection.host, connection.input.substr(0, end + 2),
                                connection.input.substr(end + 4, bodyLength)};
            // Bytes beyond this request stay as the start of the next one.
            connection.input.erase(0, end + 4 + bodyLength);
            {
              std::lock_guard guard(mutex_);
              seen_.push_back(request);
            }
            // Called without the mutex, so a script may call requests() and finds its own request
            // there. It runs on the server thread, so a slow script delays the other connections.
            connection.answer = script_(request);
            connection.answering = true;
            connection.step = 0;
            connection.output.clear();
            // The first wait counts from the round in which the request became complete.
            if (!connection.answer.steps.empty()) connection.due = later + connection.answer.steps[0].wait;
          }
        }
      }
      if (!done && connection.answering) {
        const auto& steps = connection.answer.steps;
        if (connection.output.empty() && connection.step < steps.size() && later >= connection.due)
          connection.output = steps[connection.step].bytes;
        while (!connection.output.empty()) {
          const ssize_t sent = send(connection.fd, connection.output.data(), connection.output.size(),
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
          // The unsent rest stays in output, and the next poll asks for POLLOUT.
          if (sent < 0 && (errno == EAGAIN || errno == EINTR)) break;
          if (sent <= 0) {
            done = true;
            break;
          }
          connection.output.erase(0, static_cast<std::size_t>(sent));
          if (!connection.output.empty()) continue;
          using Then = Answer::Then;
          const bool last = connection.step + 1 >= steps.size();
          // With two steps and RepeatLast, step stays at 1 after the second is sent, and that step
          // falls due again after its wait.
          if (!last || connection.answer.then == Then::RepeatLast) {
            if (!last) ++connection.step;
            connection.due = later + steps[connection.step].wait;
            // A step without a wait goes out in the same round. If it is a repeated last step, the
            // loop runs until the socket is full or fails.
            if (steps[connection.step].wait.count() == 0) connection.output = steps[connection.step].bytes;
          } else {
            // An index past the end marks the answer as fully sent.
            connection.step = steps.size();
          }
        }
        if (!done && connection.output.empty() && connection.step >= steps.size()) {
          if (connection.answer.then == Answer::Then::Close) done = true;
          // Lets the connection take another request. If then is neither Close nor KeepAlive,
          // answering stays set and the connection remains open without a further answer.
          if (connection.answer.then == Answer::Then::KeepAlive) connection.answering = false;
        }
      }
      if (done) {
        close(connection.fd);
        // Must come last, because it destroys the object connection refers to.
        open.erase(connection.fd);
      }
    }
  }
  for (auto& [fd, connection] : open) close(fd);
}

}  // namespace testkit
