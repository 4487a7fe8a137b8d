// seed_writer <handshake|ring|calls> <folder>: writes inputs of the IPC fuzz targets
// made with the client's own encoders: handshake replies with and without the ring
// handles, ring images holding short and chunked messages, and calls and replies in
// both stream forms.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "connection/handshake.h"
#include "connection/handshake_message.h"
#include "platform/event.h"
#include "rings/ring_reader.h"
#include "rings/ring_writer.h"
#include "stream/stream.h"
#include "transport/close_event.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

bool writeSeed(const std::string& folder, std::string_view name, const Bytes& bytes) {
  const std::string path = folder + "/" + std::string(name);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// A writing stream over a buffer of its own, as the ring's payload is for a message.
struct Encoder {
  Encoder() { stream.Attach(buffer, sizeof buffer, true); }
  Bytes bytes(std::uint8_t first) const {
    Bytes out{first};
    out.insert(out.end(), stream.data(), stream.data() + stream.position());
    return out;
  }
  std::uint8_t buffer[1024];
  IPC::Stream stream;
};

// The reply the service gives: its process 4242, the client's as the marker "PID#".
Bytes handshakeReply(std::uint8_t peerByte, bool withBlock, std::uint64_t status) {
  IPC::HandshakeMessage reply;
  reply.magic = IPC::kHandshakeMagic;
  reply.greeting = IPC::kHandshakeGreeting;
  reply.senderProcessId = 4242;
  std::memcpy(&reply.receiverProcessId, "PID#", 4);
  reply.channelCount = IPC::kChannelCount;
  reply.ringSize = IPC::kRingSize;
  reply.hasBlock = withBlock;
  reply.status = status;
  if (withBlock) {
    reply.block.creatorProcessId = 4242;
    reply.block.channelCount = IPC::kChannelCount;
    reply.block.ringSize = IPC::kRingSize;
    std::uint64_t next = 1;
    for (std::int32_t i = 0; i < IPC::kChannelCount; ++i) {
      for (std::uint64_t& handle : reply.block.channels[i]) handle = next++;
    }
    reply.block.section = 0;
    reply.block.disconnectEvent = next;
  }
  Encoder encoder;
  IPC::encodeHandshake(encoder.stream, reply);
  IPC::encodeStatus(encoder.stream, reply);
  return encoder.bytes(peerByte);
}

bool writeHandshakeSeeds(const std::string& folder) {
  const std::uint8_t allDescriptors = 1 + IPC::kChannelCount * IPC::kHandlesPerChannel + 1;
  return writeSeed(folder, "with_rings", handshakeReply(allDescriptors, true, 0)) &&
         writeSeed(folder, "client_rings", handshakeReply(0x80, false, 0)) &&
         writeSeed(folder, "refused", handshakeReply(0, false, 1)) &&
         writeSeed(folder, "failed", handshakeReply(0x80, false, 3));
}

// A ring image of the given slot count after messages of the given sizes were written,
// with the slot selector byte first.
Bytes ringImage(std::int32_t slots, std::initializer_list<std::int32_t> sizes) {
  std::vector<std::uint64_t> memory(static_cast<std::size_t>(256 + 128 * slots) / 8, 0);
  auto* base = reinterpret_cast<std::uint8_t*>(memory.data());
  IPC::RingWriter writer;
  writer.Init(std::make_unique<platform::Event>(), std::make_unique<platform::Event>(), base,
              static_cast<std::int64_t>(memory.size() * 8));
  IPC::CloseEvent close;
  close.Reset();
  close.Set();
  for (const std::int32_t size : sizes) {
    IPC::Stream stream;
    if (!writer.Begin(stream, close)) break;
    std::uint8_t* at = stream.Advance(size - 1);
    if (at) std::memset(at, 0x33, static_cast<std::size_t>(size - 1));
    writer.Commit(stream, close);
  }
  Bytes bytes{static_cast<std::uint8_t>(slots - 2)};
  bytes.insert(bytes.end(), base, base + memory.size() * 8);
  return bytes;
}

bool writeRingSeeds(const std::string& folder) {
  return writeSeed(folder, "short_messages", ringImage(8, {24, 112, 113, 241})) &&
         writeSeed(folder, "chunked_message", ringImage(16, {1000})) &&
         writeSeed(folder, "two_slots", ringImage(2, {40})) &&
         writeSeed(folder, "large_ring", ringImage(64, {5000, 18}));
}

// A call of "toClient" (kind 0 or 2) with its text, in the untagged form, or a reply.
Bytes callMessage(std::uint8_t kind, std::string text) {
  Encoder encoder;
  IPC::CallName name("toClient");
  encoder.stream.Byte(kind);
  encoder.stream.Name(name);
  encoder.stream.String(text);
  return encoder.bytes(0);
}

Bytes replyMessage(std::uint8_t status, bool results) {
  Encoder encoder;
  encoder.stream.Byte(status);
  std::uint64_t zero = 0;
  if (results) {
    encoder.stream.UInt64(zero);
    encoder.stream.UInt64(zero);
  } else {
    std::uint8_t failure = 2;
    encoder.stream.Byte(failure);
  }
  return encoder.bytes(1);
}

bool writeCallSeeds(const std::string& folder) {
  // The tagged form: mode 1, then a tag before every value (1 before a byte, 8 before
  // an 8-byte value), the string's bytes untagged.
  Bytes tagged{0, 1, 1, 0, 8, 8, 0, 0, 0, 0, 0, 0, 0};
  for (char c : std::string_view("toClient")) tagged.push_back(static_cast<std::uint8_t>(c));
  tagged.insert(tagged.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0, 'h', 'i'});
  Bytes taggedReply{1, 1, 1, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0};
  return writeSeed(folder, "call", callMessage(0, "hello")) &&
         writeSeed(folder, "one_way_call", callMessage(2, "{\"type\":\"x\"}")) &&
         writeSeed(folder, "tagged_call", tagged) && writeSeed(folder, "reply", replyMessage(1, true)) &&
         writeSeed(folder, "failure_reply", replyMessage(3, false)) && writeSeed(folder, "tagged_reply", taggedReply);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string_view kind = argv[1];
  const std::string folder = argv[2];
  if (kind == "handshake") return writeHandshakeSeeds(folder) ? 0 : 1;
  if (kind == "ring") return writeRingSeeds(folder) ? 0 : 1;
  if (kind == "calls") return writeCallSeeds(folder) ? 0 : 1;
  return 2;
}
