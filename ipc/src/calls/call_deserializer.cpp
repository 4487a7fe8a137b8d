#include "calls/call_deserializer.h"

#include <stdexcept>

#include "stream/stream.h"

namespace IPC {

std::uint8_t CallDeserializer::Deserialize(Stream& incoming, Stream& reply) {
  if (!target_) throw std::logic_error("call \"" + name() + "\" has no target");
  std::string argument;
  std::uint8_t status = 2;
  if (incoming.String(argument) && incoming.fullyConsumed()) {
    target_(argument);
    status = 0;
  }
  if (reply.data()) {
    std::uint64_t zero = 0;
    reply.UInt64(zero);
    reply.UInt64(zero);
  }
  return status;
}

}  // namespace IPC
