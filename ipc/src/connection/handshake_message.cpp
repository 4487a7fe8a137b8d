#include "connection/handshake_message.h"

#include "stream/stream.h"

namespace IPC {
namespace {

bool encodeBlock(Stream& stream, HandleBlock& block) {
  if (!stream.UInt32(block.creatorProcessId) || !stream.Int32(block.channelCount) || !stream.Int32(block.ringSize)) {
    return false;
  }
  if (!block.valid()) {
    stream.setError();
    return false;
  }
  for (std::int32_t i = 0; i < block.channelCount; ++i) {
    for (std::uint64_t& handle : block.channels[i]) {
      if (!stream.UInt64(handle)) return false;
    }
  }
  return stream.UInt64(block.section) && stream.UInt64(block.disconnectEvent);
}

}  // namespace

bool encodeHandshake(Stream& stream, HandshakeMessage& message) {
  if (!stream.String(message.magic) || !stream.String(message.greeting) ||
      !stream.UInt32(message.senderProcessId) || !stream.UInt32(message.receiverProcessId) ||
      !stream.Int32(message.channelCount) || !stream.Int32(message.ringSize) || !stream.Boolean(message.hasBlock)) {
    return false;
  }
  return !message.hasBlock || encodeBlock(stream, message.block);
}

bool encodeStatus(Stream& stream, HandshakeMessage& message) { return stream.UInt64(message.status); }

}  // namespace IPC
