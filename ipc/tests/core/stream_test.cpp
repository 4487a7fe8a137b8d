#include "stream/stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "calls/call_deserializer.h"
#include "calls/protocol.h"

namespace {

using IPC::Stream;
using Bytes = std::vector<std::uint8_t>;

Bytes le64(std::uint64_t value) {
  Bytes out(8);
  std::memcpy(out.data(), &value, 8);
  return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(Stream, WritesTheUntaggedFormWithWideIntegers) {
  std::uint8_t buffer[64] = {0xEE};
  Stream stream;
  stream.Attach(buffer, sizeof(buffer), true);
  std::uint8_t byte = 7;
  bool flag = true;
  std::int32_t negative = -2;
  std::uint32_t large = 0xFFFFFFFFu;
  std::string word = "ab";
  ASSERT_TRUE(stream.Byte(byte) && stream.Boolean(flag) && stream.Int32(negative) && stream.UInt32(large) &&
              stream.String(word));
  Bytes expected = concat({{0, 7, 1}, le64(0xFFFFFFFFFFFFFFFEull), le64(0xFFFFFFFFull), le64(2), text("ab")});
  ASSERT_EQ(stream.position(), static_cast<std::int32_t>(expected.size()));
  EXPECT_EQ(Bytes(buffer, buffer + expected.size()), expected);
}

TEST(Stream, ReadsTheTaggedForm) {
  Bytes message = concat({{1, 1, 1}, {8}, le64(5), {8}, le64(3), text("xyz")});
  Stream stream;
  stream.Attach(message.data(), static_cast<std::int32_t>(message.size()), false);
  EXPECT_TRUE(stream.tagged());
  std::uint8_t status = 0;
  std::uint64_t value = 0;
  std::string word;
  ASSERT_TRUE(stream.Byte(status) && stream.UInt64(value) && stream.String(word));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(value, 5u);
  EXPECT_EQ(word, "xyz");
  EXPECT_TRUE(stream.fullyConsumed());

  Bytes wrongTag = concat({{1, 8}, le64(1)});
  stream.Attach(wrongTag.data(), static_cast<std::int32_t>(wrongTag.size()), false);
  EXPECT_FALSE(stream.Byte(status)) << "a byte needs tag 1";
  EXPECT_TRUE(stream.error());
  EXPECT_FALSE(stream.UInt64(value)) << "a failed stream fails every later step";
}

TEST(Stream, RefusesStringsAndNamesThatDoNotFit) {
  struct Case {
    const char* name;
    Bytes message;
    bool asName;
  };
  const Case cases[] = {
      {"negative length", concat({{0}, le64(static_cast<std::uint64_t>(-1))}), false},
      {"longer than what follows", concat({{0}, le64(4), text("abc")}), false},
      {"name above 62 bytes", concat({{0}, le64(63), text(std::string(63, 'n'))}), true},
  };
  for (const Case& c : cases) {
    Bytes message = c.message;
    Stream stream;
    stream.Attach(message.data(), static_cast<std::int32_t>(message.size()), false);
    std::string value;
    IPC::CallName name;
    EXPECT_FALSE(c.asName ? stream.Name(name) : stream.String(value)) << c.name;
    EXPECT_TRUE(stream.error()) << c.name;
  }
}

TEST(Stream, GrowsIntoAHeapBufferOfThePowerOfTwoAboveTheNeed) {
  std::uint8_t ring[368];
  Stream stream;
  stream.Attach(ring, sizeof(ring), true);
  ASSERT_NE(stream.Advance(999), nullptr);
  EXPECT_EQ(stream.capacity(), 1024);
  EXPECT_NE(stream.data(), ring);
  ASSERT_NE(stream.Advance(24), nullptr);
  EXPECT_EQ(stream.capacity(), 1024) << "1024 bytes still fit";
  ASSERT_NE(stream.Advance(1), nullptr);
  EXPECT_EQ(stream.capacity(), 2048) << "twice a need that is a power of two";

  Stream reading;
  reading.Attach(ring, sizeof(ring), false);
  EXPECT_EQ(reading.Advance(400), nullptr) << "a reading stream never grows";
  EXPECT_FALSE(reading.Grow(1000));
}

TEST(CallName, IsCutTo63BytesAndHashedByWords) {
  IPC::CallName longName(std::string(80, 'a'));
  EXPECT_EQ(longName.length, 63);
  IPC::CallName name("toZorv");
  std::uint64_t expected = 0;
  expected = expected * 37 + (static_cast<std::uint32_t>('t') | 'o' << 8 | 'Z' << 16 | static_cast<std::uint32_t>('o') << 24);
  expected = expected * 37 + 'r';
  expected = expected * 37 + 'v';
  EXPECT_EQ(IPC::CallNameHash{}(name), expected);
}

TEST(Protocol, DispatchesByNameAndChecksTheArguments) {
  IPC::Protocol protocol;
  std::vector<std::string> received;
  protocol.Register(std::make_shared<IPC::CallDeserializer>("toClient", [&](std::string& s) { received.push_back(s); }));
  struct Case {
    const char* name;
    Bytes message;  // mode byte, then the call's name and arguments
    std::uint8_t status;
  };
  const Case cases[] = {
      {"a call", concat({{0}, le64(8), text("toClient"), le64(3), text("abc")}), 0},
      {"unknown name", concat({{0}, le64(4), text("nope"), le64(0)}), 3},
      {"string longer than the message", concat({{0}, le64(8), text("toClient"), le64(9), text("abc")}), 2},
      {"bytes after the string", concat({{0}, le64(8), text("toClient"), le64(1), text("ab")}), 2},
      {"no name", Bytes{0, 1}, 2},
  };
  for (const Case& c : cases) {
    Bytes message = c.message;
    Stream incoming;
    incoming.Attach(message.data(), static_cast<std::int32_t>(message.size()), false);
    std::uint8_t reply[64];
    Stream answer;
    answer.Attach(reply, sizeof(reply), true);
    EXPECT_EQ(protocol.Dispatch(incoming, answer), c.status) << c.name;
    if (c.status == 0) {
      EXPECT_EQ(answer.position(), 17) << "two 64-bit zeros follow";
    }
  }
  EXPECT_EQ(received, std::vector<std::string>{"abc"}) << "refused calls do not run";
}

}  // namespace
