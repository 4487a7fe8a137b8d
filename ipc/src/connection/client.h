#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "calls/protocol.h"
#include "system/environment.h"
#include "transport/transport_listener.h"

namespace IPC {

class Client;

struct ConnectOptions {
  std::string serviceName;
  bool loose = false;  // skip the check that the service runs as this user
};

class ClientListener {
 public:
  virtual ~ClientListener() = default;
  // Once per closed connection, on a transport thread.
  virtual void OnClientClose(Client& client) = 0;
};

// The connection to the local service: a handshake over the pipe, then traffic
// through one transport at a time.
class Client : public TransportListener, public Protocol {
 public:
  explicit Client(ClientListener* listener, const Environment& environment = Environment());
  ~Client() override;

  // 0 once connected. 1 no service, or busy throughout; 2 the service's answer was
  // empty, malformed or unexpected; 3 it did not come in time; 4 the service runs as
  // another user (strict mode) or refused with status 1; 5 the rings could not be
  // set up, or the service refused with status 3; 6 connecting was not permitted.
  std::int32_t Connect(const ConnectOptions& options);
  // Starts closing the current connection; its close still reaches the listener.
  void Disconnect();
  bool IsConnected() const { return connected_.load(std::memory_order_acquire); }
  // The service's process id as the last attempt recorded it; 0 before any.
  std::uint32_t ServerProcessId();

  std::uint8_t OnMessage(std::int32_t channel, Stream& incoming, Stream& reply) override;
  void OnClose() override;

 private:
  std::int32_t connectOverPipe(const ConnectOptions& options, Transport& transport);

  ClientListener* listener_;
  Environment environment_;
  std::mutex transportLock_;
  std::mutex connectLock_;
  std::uint32_t serviceProcessId_ = 0;
  std::atomic<bool> connected_{false};
};

}  // namespace IPC
