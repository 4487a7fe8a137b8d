#pragma once

#include <cstdint>

namespace IPC {

class Stream;

// Hears a transport's traffic, on the transport's threads.
class TransportListener {
 public:
  virtual ~TransportListener() = default;
  // One incoming call; reply has no data attached when the call expects no answer.
  virtual std::uint8_t OnMessage(std::int32_t channel, Stream& incoming, Stream& reply) = 0;
  // Once, when the transport has closed.
  virtual void OnClose() = 0;
};

}  // namespace IPC
