// Messages of the service as the transport hands them over, decoded in either stream
// form: with the first byte even, an incoming call (kind byte, call name, arguments)
// dispatched to the client's one served call "toClient" with a reply stream when its
// kind asks for one; with it odd, the reply to this side's call (status byte, then the
// callee's two results or its failure status), read as the caller reads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "calls/call_deserializer.h"
#include "calls/protocol.h"
#include "stream/stream.h"

namespace {

void dispatchCall(std::uint8_t* message, std::int32_t length) {
  static IPC::Protocol protocol;
  static const bool registered = [] {
    protocol.Register(std::make_shared<IPC::CallDeserializer>("toClient", [](std::string& text) {
      volatile std::size_t seen = text.size();
      (void)seen;
    }));
    return true;
  }();
  (void)registered;

  IPC::Stream incoming;
  incoming.Attach(message, length, false);
  std::uint8_t kind = 0;
  if (!incoming.Byte(kind)) kind = 5;
  std::uint8_t replyBytes[256];
  IPC::Stream reply;
  if (kind != 2) reply.Attach(replyBytes, sizeof replyBytes, true);
  const std::uint8_t status = protocol.Dispatch(incoming, reply);
  if (status != 0 && status != 2 && status != 3) std::abort();
}

void readReply(std::uint8_t* message, std::int32_t length) {
  IPC::Stream reply;
  reply.Attach(message, length, false);
  std::uint8_t status = 0;
  if (!reply.Byte(status)) return;
  if (status == 1) {
    std::uint64_t first = 0, second = 0;
    if (reply.UInt64(first) && reply.UInt64(second)) (void)reply.fullyConsumed();
  } else if (status == 3) {
    std::uint8_t calleeStatus = 0;
    reply.Byte(calleeStatus);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 1 << 20) return 0;
  // The transport hands over messages in ring memory it may write: a copy of our own.
  std::vector<std::uint8_t> message(data + 1, data + size);
  if (data[0] % 2 == 0) {
    dispatchCall(message.data(), static_cast<std::int32_t>(message.size()));
  } else {
    readReply(message.data(), static_cast<std::int32_t>(message.size()));
  }
  return 0;
}
