/*
 * Checks a first-in, first-out byte queue fed in chunks of any length, whose reads need not line
 * up with those chunks. Peeking copies bytes and leaves them queued, while reading removes them.
 */
#include <gtest/gtest.h>

#include "streaming/byte_queue.h"

using avatar::streaming::ByteQueue;

TEST(ByteQueue, PeekReadAndSkipAcrossChunks) {
  ByteQueue queue;
  const std::uint8_t first[3] = {1, 2, 3};
  const std::uint8_t second[2] = {4, 5};
  queue.push(first, 3);
  queue.push(nullptr, 0);
  queue.push(second, 2);
  ASSERT_EQ(queue.size(), 5u);

  std::uint8_t out[5] = {};
  queue.peek(4, out);
  EXPECT_EQ(out[3], 4);
  EXPECT_EQ(queue.size(), 5u);

  // A null destination drops the bytes without copying them, so the next read starts at 3 and
  // crosses into the second chunk.
  queue.read(2, nullptr);
  queue.read(2, out);
  EXPECT_EQ(out[0], 3);
  EXPECT_EQ(out[1], 4);
  EXPECT_EQ(queue.size(), 1u);
  queue.read(1, out);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(queue.size(), 0u);

  queue.push(first, 3);
  queue.clear();
  EXPECT_EQ(queue.size(), 0u);
  queue.push(second, 2);
  queue.read(2, out);
  EXPECT_EQ(out[0], 4);
}

TEST(ByteQueue, PeekAtAnOffsetSkipsReadBytesAndWholeChunks) {
  ByteQueue queue;
  const std::uint8_t first[3] = {1, 2, 3};
  const std::uint8_t second[2] = {4, 5};
  const std::uint8_t third[2] = {6, 7};
  queue.push(first, 3);
  queue.push(second, 2);
  queue.push(third, 2);
  queue.read(1, nullptr);
  std::uint8_t out[3] = {};
  // Offsets count from the first unread byte. With 1 already read, 2 to 7 remain, so offset 3 is
  // the 5, in the middle of the second chunk.
  queue.peekAt(3, 3, out);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 6);
  EXPECT_EQ(out[2], 7);
  out[0] = 0;
  queue.peekAt(6, 1, out);
  EXPECT_EQ(out[0], 0) << "nothing lies at or past the end";
}
