#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace avatar1_test {

// A plain-HTTP server on one loopback address (127.0.0.1 to 127.0.0.9 are hosts of their
// own) whose answers a test writes as code: the head and body in pieces, pauses between,
// for as long as it likes. One thread per connection; requests on a kept connection are
// answered in turn until the answer closes it or the peer does.
class ScriptedServer {
 public:
  struct Request {
    std::string path;  // with its query
    std::string head;  // the whole request head
  };
  // The connection an answer writes to. Every call returns false once the peer has gone
  // or the server is stopping, and the answer should then return.
  class Reply {
   public:
    bool send(std::string_view bytes);
    bool pause(std::chrono::milliseconds time);
    // Holds the answer until the server's gate opens (openGate).
    bool waitForGate();
    // Closes the connection after this answer.
    void close() { closing_ = true; }

   private:
    friend class ScriptedServer;
    Reply(ScriptedServer& server, int connection) : server_(server), connection_(connection) {}
    ScriptedServer& server_;
    int connection_;
    bool closing_ = false;
  };
  using Answer = std::function<void(const Request&, Reply&)>;

  // Listens on 127.0.0.<lastOctet> at a port the system picks; null, saying why on the
  // standard error, when it cannot.
  static std::unique_ptr<ScriptedServer> start(int lastOctet, Answer answer);
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;
  ~ScriptedServer();

  std::string url(std::string_view path) const;
  std::string authority() const;
  std::vector<Request> requests() const;
  // Answers running now, and the most that ran at once.
  int answering() const { return answering_.load(); }
  int mostAnsweringAtOnce() const { return mostAnswering_.load(); }
  void openGate();

 private:
  ScriptedServer(int lastOctet, Answer answer) : lastOctet_(lastOctet), answer_(std::move(answer)) {}
  void acceptConnections();
  void serve(int connection);
  bool readHead(int connection, std::string& buffer, std::string& head) const;
  bool waitFor(int fd, short events, int timeoutMs) const;

  int lastOctet_;
  Answer answer_;
  int listener_ = -1;
  int stop_ = -1;  // an eventfd, readable once the server stops
  int gate_ = -1;  // an eventfd, readable once the gate opens
  std::uint16_t port_ = 0;
  std::atomic<int> answering_{0}, mostAnswering_{0};
  mutable std::mutex mutex_;
  std::vector<Request> requests_;
  std::vector<int> connections_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

// Answers of a known length, the head's extra lines (each ending in CRLF) and the body.
std::string okAnswer(std::string_view body, std::string_view extraHeaders = {});
// A body at about `bytesPerSecond`, in pieces of a tenth of a second, without end.
void crawl(ScriptedServer::Reply& reply, int bytesPerSecond);

}  // namespace avatar1_test
