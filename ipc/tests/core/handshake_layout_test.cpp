#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "connection/handshake_message.h"
#include "stream/stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put64(Bytes& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The untagged handshake, byte by byte: mode, magic, greeting, sender, receiver,
// channel count, ring size, has-block, the block, then a reply's status.
Bytes expectedBytes(bool withBlock, std::optional<std::uint64_t> status) {
  Bytes out{0};
  put64(out, 14);
  for (char c : std::string_view("VelmonIPC002\r\n")) out.push_back(static_cast<std::uint8_t>(c));
  put64(out, 5);
  for (char c : std::string_view("Hello")) out.push_back(static_cast<std::uint8_t>(c));
  put64(out, 0x11223344);
  put64(out, 0x0A0B0C0D);
  put64(out, 3);
  put64(out, 262144);
  out.push_back(withBlock ? 1 : 0);
  if (withBlock) {
    put64(out, 0x11223344);
    put64(out, 3);
    put64(out, 262144);
    for (std::uint64_t i = 0; i < 26; ++i) put64(out, i);
  }
  if (status) put64(out, *status);
  return out;
}

IPC::HandshakeMessage sampleMessage(bool withBlock) {
  IPC::HandshakeMessage message;
  message.magic = IPC::kHandshakeMagic;
  message.greeting = IPC::kHandshakeGreeting;
  message.senderProcessId = 0x11223344;
  message.receiverProcessId = 0x0A0B0C0D;
  message.channelCount = 3;
  message.ringSize = 262144;
  message.hasBlock = withBlock;
  if (withBlock) {
    message.block.creatorProcessId = 0x11223344;
    message.block.channelCount = 3;
    message.block.ringSize = 262144;
    std::uint64_t next = 0;
    for (auto& channel : message.block.channels) {
      for (auto& handle : channel) handle = next++;
    }
    message.block.section = next++;
    message.block.disconnectEvent = next;
  }
  return message;
}

TEST(HandshakeLayout, RequestsAndRepliesInBothForms) {
  for (bool withBlock : {false, true}) {
    for (bool reply : {false, true}) {
      SCOPED_TRACE(std::string(withBlock ? "with" : "without") + " a block, " + (reply ? "reply" : "request"));
      IPC::HandshakeMessage message = sampleMessage(withBlock);
      message.status = 0;
      std::uint8_t buffer[512];
      IPC::Stream stream;
      stream.Attach(buffer, sizeof(buffer), true);
      ASSERT_TRUE(IPC::encodeHandshake(stream, message));
      if (reply) {
        ASSERT_TRUE(IPC::encodeStatus(stream, message));
      }
      Bytes expected = expectedBytes(withBlock, reply ? std::optional<std::uint64_t>(0) : std::nullopt);
      EXPECT_EQ(expected.size(), (withBlock ? 301u : 69u) + (reply ? 8u : 0u));
      EXPECT_EQ(Bytes(buffer, buffer + stream.position()), expected);

      IPC::Stream reader;
      reader.Attach(expected.data(), static_cast<std::int32_t>(expected.size()), false);
      IPC::HandshakeMessage decoded;
      ASSERT_TRUE(IPC::encodeHandshake(reader, decoded));
      EXPECT_EQ(decoded.receiverProcessId, 0x0A0B0C0Du);
      EXPECT_EQ(decoded.hasBlock, withBlock);
      if (withBlock) {
        EXPECT_EQ(decoded.block.channels[1][0], 8u);
        EXPECT_EQ(decoded.block.disconnectEvent, 25u);
      }
    }
  }
}

TEST(HandshakeLayout, AnInvalidBlockStopsTheDecoding) {
  struct Case {
    const char* name;
    std::size_t offset;  // in the message
    std::uint64_t value;
  };
  const Case cases[] = {{"creator 0", 69, 0},        {"no channels", 77, 0},       {"four channels", 77, 4},
                        {"ring below 256", 85, 255}, {"ring above 1 MiB", 85, 1048577}};
  for (const Case& c : cases) {
    Bytes message = expectedBytes(true, 0);
    std::memcpy(message.data() + c.offset, &c.value, 8);
    IPC::Stream reader;
    reader.Attach(message.data(), static_cast<std::int32_t>(message.size()), false);
    IPC::HandshakeMessage decoded;
    EXPECT_FALSE(IPC::encodeHandshake(reader, decoded)) << c.name;
    EXPECT_EQ(reader.position(), 93) << c.name << ": no handle was read";
  }
}

}  // namespace
