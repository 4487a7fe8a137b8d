#pragma once

#include <cstdint>
#include <mutex>

#include "stream/stream.h"

namespace IPC {

class RingReader;
class RingWriter;
class Transport;

// One outgoing call, from the begun message to the read reply. It holds its
// channel's call lock all along, so a channel carries one call at a time.
class CallContext {
 public:
  explicit CallContext(std::uint8_t kind) : kind_(kind) {}
  CallContext(const CallContext&) = delete;
  CallContext& operator=(const CallContext&) = delete;
  // Cancels a message not yet sent, releases a reply read, then the lock.
  ~CallContext();

  // Called by the transport once a message is begun on the channel's writer.
  void begun(Transport& transport, std::int32_t channel, std::unique_lock<std::mutex> lock, RingWriter& writer);

  // Sends the message and waits for the reply: 0 with the stream on the callee's
  // results; 1 when the connection closed, 6 for a reply of another form, or the
  // callee's failure status.
  std::uint8_t Call();

  Stream& stream() { return stream_; }
  std::uint8_t kind() const { return kind_; }

 private:
  std::uint8_t fail(std::uint8_t status);

  Stream stream_;
  std::unique_lock<std::mutex> lock_;
  std::int32_t channel_ = -1;
  Transport* transport_ = nullptr;
  std::uint8_t kind_;
  RingWriter* pendingWriter_ = nullptr;
  RingReader* replyReader_ = nullptr;
};

}  // namespace IPC
