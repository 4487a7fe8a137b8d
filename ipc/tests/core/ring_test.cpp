#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <thread>

#include "ring_fixture.h"

namespace {

using IPC::RingChunkHeader;
using IPC::RingWriter;
using ipc_test::patternMessage;
using ipc_test::TestRing;

constexpr std::int64_t kTenSlots = 256 + 128 * 10;

TEST(RingWriter, ChunkSlotsHoldThePayloadAfterTheHeader) {
  struct Case {
    std::int64_t bytes;
    std::int32_t freeRun;
    std::int32_t slots;
  };
  for (Case c : {Case{1, 5, 1}, {112, 5, 1}, {113, 5, 2}, {240, 5, 2}, {241, 5, 3}, {1000, 3, 3}, {368, 3, 3},
                 {367, 3, 3}, {240, 3, 2}, {632, 6, 6}}) {
    EXPECT_EQ(RingWriter::chunkSlots(c.bytes, c.freeRun), c.slots) << c.bytes << " bytes in " << c.freeRun;
  }
}

TEST(Ring, SmallMessagesAreWrittenAndReadInPlace) {
  TestRing ring;
  ASSERT_EQ(ring.reader.slotCount(), 2046);
  std::string first = patternMessage(112), second = patternMessage(113, 2);
  ASSERT_TRUE(ring.send(first));
  ASSERT_TRUE(ring.send(second));

  RingChunkHeader a = ring.chunkAt(0), b = ring.chunkAt(1);
  EXPECT_EQ(a.slotsUsed, 1u);
  EXPECT_EQ(a.sequence, 0u);
  EXPECT_EQ(a.offset, 0u);
  EXPECT_EQ(a.total, 112u);
  EXPECT_EQ(b.slotsUsed, 2u);
  EXPECT_EQ(b.sequence, 1u);
  EXPECT_EQ(b.total, 113u);
  EXPECT_EQ(ring.writeIndex(), 3);

  std::uint8_t* data = nullptr;
  std::size_t length = 0;
  ASSERT_TRUE(ring.reader.Read(data, length));
  EXPECT_EQ(data, ring.slot(0) + 16);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), length), first);
  EXPECT_EQ(ring.receive(), second);
  EXPECT_EQ(ring.receive(), std::nullopt);
  EXPECT_EQ(ring.readIndex(), 0) << "nothing is released before Release";
  ring.reader.Release();
  EXPECT_EQ(ring.readIndex(), 3);
}

TEST(Ring, TheSmallestRingHoldsOneOneSlotChunkAtATime) {
  TestRing ring(512);
  ASSERT_EQ(ring.writer.slotCount(), 2);
  ASSERT_TRUE(ring.send(patternMessage(50)));
  ring.close.Set();
  EXPECT_FALSE(ring.send(patternMessage(50))) << "a full ring waits, and the close event ends the wait";
  ASSERT_TRUE(ring.close.Reset());
  ASSERT_TRUE(ring.receive());
  ring.reader.Release();
  EXPECT_TRUE(ring.send(patternMessage(50, 2)));
  EXPECT_EQ(ring.receive(), patternMessage(50, 2));
}

TEST(Ring, TheWriterLeavesOneSlotBeforeTheReadIndex) {
  TestRing ring(kTenSlots);
  int sent = 0;
  auto fill = [&] {
    int count = 0;
    ring.close.Set();  // a wait for space fails at once instead of blocking
    while (ring.send(patternMessage(10))) ++count;
    EXPECT_TRUE(ring.close.Reset());
    return count;
  };
  sent = fill();
  EXPECT_EQ(sent, 9) << "with the read index at 0, slots 0 to N - 2";
  EXPECT_EQ(ring.writeIndex(), 9);

  TestRing wrapped(kTenSlots);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(wrapped.send(patternMessage(10)));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(wrapped.receive());
  wrapped.reader.Release();
  ASSERT_EQ(wrapped.readIndex(), 5);
  wrapped.close.Set();
  int more = 0;
  while (wrapped.send(patternMessage(10))) ++more;
  EXPECT_EQ(more, 9) << "slots 5 to N - 1, then 0 to 3";
  EXPECT_EQ(wrapped.writeIndex(), 4);
}

TEST(Ring, AMessageLongerThanTheFreeRunGoesOutInChunksAndWraps) {
  TestRing ring(kTenSlots);
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(ring.send(patternMessage(10)));
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(ring.receive());
  ring.reader.Release();

  std::string message = patternMessage(1000, 9);
  IPC::Stream stream;
  ASSERT_TRUE(ring.writer.Begin(stream, ring.close));
  EXPECT_EQ(stream.capacity(), 368) << "three free slots before the end";
  std::uint8_t* at = stream.Advance(999);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(stream.capacity(), 1024) << "moved into a heap buffer";
  std::memcpy(at, message.data() + 1, 999);
  ASSERT_TRUE(ring.writer.Commit(stream, ring.close));

  RingChunkHeader first = ring.chunkAt(7), second = ring.chunkAt(0);
  EXPECT_EQ(first.slotsUsed, 3u);
  EXPECT_EQ(first.offset, 0u);
  EXPECT_EQ(first.total, 1000u);
  EXPECT_EQ(second.slotsUsed, 6u);
  EXPECT_EQ(second.offset, 368u);
  EXPECT_EQ(second.total, 1000u);
  EXPECT_EQ(first.sequence, second.sequence);
  EXPECT_EQ(ring.writeIndex(), 6);
  EXPECT_EQ(ring.receive(), message);
}

// A chunk that fails a check leaves the read index on it for good.
TEST(RingReader, StopsAtAMalformedChunk) {
  const std::uint32_t kGiB = 1u << 30;
  struct Case {
    const char* name;
    std::optional<RingChunkHeader> start;  // a valid first chunk of a longer message at slot 0
    RingChunkHeader bad;
  };
  const RingChunkHeader start{1, 0, 0, 300};
  const Case cases[] = {
      {"no slots", std::nullopt, {0, 0, 0, 10}},
      {"past the last slot", std::nullopt, {11, 0, 0, 10}},
      {"another sequence number", std::nullopt, {1, 1, 0, 10}},
      {"offset not below the total", std::nullopt, {1, 0, 10, 10}},
      {"empty message", std::nullopt, {1, 0, 0, 0}},
      {"message above 1 GiB", std::nullopt, {1, 0, 0, kGiB + 1}},
      {"first chunk not at offset 0", std::nullopt, {1, 0, 8, 100}},
      {"another total while assembling", start, {1, 0, 112, 301}},
      {"a gap while assembling", start, {1, 0, 113, 300}},
      {"another message in between", start, {1, 1, 0, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestRing ring(kTenSlots);
    std::int32_t at = 0;
    if (c.start) ring.writeChunk(at++, *c.start);
    ring.writeChunk(at, c.bad);
    ring.writeChunk(at + 1, {1, 0, 0, 5}, patternMessage(5));
    ring.writeIndex() = at + 2;
    EXPECT_EQ(ring.receive(), std::nullopt);
    EXPECT_EQ(ring.reader.readIndex(), at);
    EXPECT_EQ(ring.receive(), std::nullopt) << "the ring stays stopped";
    EXPECT_EQ(ring.reader.readIndex(), at);
  }
}

TEST(RingReader, AssemblesTheLastChunkOnlyUpToTheTotal) {
  TestRing ring(kTenSlots);
  std::string message = patternMessage(150, 4);
  ring.writeChunk(0, {1, 0, 0, 150}, std::string_view(message).substr(0, 112));
  ring.writeChunk(1, {2, 0, 112, 150}, std::string_view(message).substr(112));
  ring.writeIndex() = 3;
  EXPECT_EQ(ring.receive(), message);
  EXPECT_EQ(ring.reader.readIndex(), 3);
}

TEST(RingReader, AMessageThatCannotBeAssembledStopsTheRing) {
  TestRing ring(kTenSlots);
  ring.reader.setAllocator([](std::size_t) -> std::uint8_t* { return nullptr; });
  ring.writeChunk(0, {1, 0, 0, 1u << 30});
  ring.writeIndex() = 1;
  EXPECT_EQ(ring.receive(), std::nullopt);
  EXPECT_TRUE(ring.reader.allocationFailed());
  EXPECT_EQ(ring.reader.readIndex(), 0);
}

TEST(RingWriter, AReadIndexOutsideTheRingIsAFault) {
  for (std::int32_t bad : {10, 11, -1, 1 << 30}) {
    TestRing ring(kTenSlots);
    ring.readIndex() = bad;
    IPC::Stream stream;
    EXPECT_FALSE(ring.writer.Begin(stream, ring.close)) << bad;
    EXPECT_TRUE(ring.writer.peerFault());
    EXPECT_EQ(ring.writeIndex(), 0) << "nothing was written";
  }
}

TEST(Ring, AWriterAndAReaderOnTwoThreadsPassEveryMessageIntact) {
  TestRing ring;
  constexpr int kMessages = 120;
  auto sizeOf = [](int i) { return static_cast<std::size_t>(2 + (i * 7919) % 600000 * (i % 3 == 0)) + i; };
  std::thread writer([&] {
    for (int i = 0; i < kMessages; ++i) ASSERT_TRUE(ring.send(patternMessage(sizeOf(i), i)));
  });
  for (int i = 0; i < kMessages;) {
    if (auto message = ring.receive()) {
      ASSERT_EQ(*message, patternMessage(sizeOf(i), i)) << i;
      ++i;
      continue;
    }
    ring.reader.Release();
    ASSERT_TRUE(ring.close.Wait(*ring.reader.dataEvent()));
  }
  writer.join();
}

}  // namespace
