#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testkit {

// One step of an answer: a wait, then bytes.
struct AnswerStep {
  std::chrono::milliseconds wait{0};
  std::string bytes;
};

// What a connection sends for one request, and what it does after.
struct Answer {
  enum class Then {
    Close,       // closes the connection
    KeepAlive,   // reads the next request on it
    HoldOpen,    // sends nothing more, leaving it open
    RepeatLast,  // the last step again and again (its wait included) until the peer goes
  };
  std::vector<AnswerStep> steps;
  Then then = Then::Close;
};

// A request as the server read it.
struct SeenRequest {
  int host = 0;  // 1 for 127.0.0.1
  std::string head;
  std::string body;
  std::string path() const;  // the request target
  // The value of a header line of the head, or nothing; the name ignoring case.
  std::string header(std::string_view name) const;
};

// A plain-HTTP server on several loopback addresses (127.0.0.1 up to 127.0.0.N, one
// port for all), each a host of its own, answering every request as a script says:
// steps of bytes with waits between, served by one thread for any number of connections
// at once, so that many transfers can crawl, stall or be answered late together.
class ScriptedHttpServer {
 public:
  using Script = std::function<Answer(const SeenRequest&)>;

  static std::expected<std::unique_ptr<ScriptedHttpServer>, std::string> start(int hosts, Script script);
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;
  ~ScriptedHttpServer();

  std::uint16_t port() const { return port_; }
  // "http://127.0.0.<host>:<port><path>"
  std::string url(int host, std::string_view path) const;
  std::vector<SeenRequest> requests() const;
  int connections() const;

 private:
  struct Connection;
  explicit ScriptedHttpServer(Script script) : script_(std::move(script)) {}
  void serve();

  Script script_;
  std::vector<int> listeners_;
  int stop_ = -1;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<SeenRequest> seen_;
  int connections_ = 0;
  std::thread thread_;
};

// An answer of status, extra header lines (each ending "\r\n") and body, with its length.
std::string httpAnswer(int status, std::string_view headerLines, std::string_view body);

}  // namespace testkit
