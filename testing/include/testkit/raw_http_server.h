#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testkit {

// A plain-TCP server on 127.0.0.1 for answers a real web server cannot give (an
// oversized Content-Length, a stall): each connection has its request head read, then
// exactly `response` written; with `holdOpen` the connection then stays open, sending
// nothing, until the server goes, else it is closed.
class RawHttpServer {
 public:
  static std::expected<std::unique_ptr<RawHttpServer>, std::string> start(std::string response, bool holdOpen);
  // A server whose answers never end: `head`, then `repeated` again and again until the
  // peer closes or the server goes. One connection at a time.
  static std::expected<std::unique_ptr<RawHttpServer>, std::string> startEndless(std::string head,
                                                                                 std::string repeated);
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;
  ~RawHttpServer();

  std::uint16_t port() const { return port_; }
  std::string url(std::string_view path = "/") const;
  // Connections accepted so far.
  int connections() const { return connections_.load(); }

 private:
  RawHttpServer(std::string response, bool holdOpen, std::string repeated = {})
      : response_(std::move(response)), holdOpen_(holdOpen), repeated_(std::move(repeated)) {}
  static std::expected<std::unique_ptr<RawHttpServer>, std::string> listen(std::unique_ptr<RawHttpServer> server);
  void serve();
  void answer(int connection);
  bool sendUnlessStopped(int connection, std::string_view bytes) const;

  std::string response_;
  bool holdOpen_;
  std::string repeated_;
  int listener_ = -1;
  int stop_ = -1;  // an eventfd that ends the serving thread
  std::uint16_t port_ = 0;
  std::atomic<int> connections_{0};
  std::vector<int> held_;
  std::thread thread_;
};

}  // namespace testkit
