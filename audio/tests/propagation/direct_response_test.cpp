/*
 * Checks how a DirectResponse manages its block of bins through resizing, assignment and emptying.
 * The block is reused whenever it is large enough, so the tests compare pointers as well as
 * values, and the summary fields are followed separately from the storage.
 */
#include <gtest/gtest.h>

#include "propagation/direct_response.h"

namespace {

using kyxa::DirectResponse;

TEST(DirectResponseTest, ResizeZeroesAndKeepsASufficientBlock) {
  DirectResponse response;
  EXPECT_EQ(response.resize(0), nullptr);  // nothing to hand out yet
  float* bins = response.resize(3);
  ASSERT_NE(bins, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bins) % 16, 0u);
  EXPECT_EQ(response.byteSize, 3u * 272u);
  EXPECT_EQ(response.shOrder, 3u);
  // A bin takes 272 bytes, or 68 floats, so index 67 is the last float of bin 0.
  bins[67] = 5.0f;
  EXPECT_EQ(response.resize(0), bins);  // the existing block, nothing zeroed
  EXPECT_EQ(bins[67], 5.0f);
  EXPECT_EQ(response.resize(2), bins);
  EXPECT_EQ(bins[67], 0.0f);
}

TEST(DirectResponseTest, AssignCopiesBinsAndSummary) {
  DirectResponse source;
  // Index 70 is 68 + 2, which is read back below as bin(1)[2].
  source.resize(2)[70] = 3.0f;
  source.minimumDelay = 0.1f;
  source.minimumPathLength = 34.3f;
  source.binLength = 0.5f;
  source.dopplerRatio = -0.01f;
  source.direction[1] = 1.0f;
  source.flags = 3;
  source.singlePath = 1;
  source.spare[1] = 2.0f;
  DirectResponse copy;
  ASSERT_TRUE(copy.assign(source));
  EXPECT_EQ(copy.binCount, 2u);
  EXPECT_EQ(copy.bin(1)[2], 3.0f);
  EXPECT_NE(copy.data, source.data);
  EXPECT_EQ(copy.minimumDelay, 0.1f);
  EXPECT_EQ(copy.minimumPathLength, 34.3f);
  EXPECT_EQ(copy.binLength, 0.5f);
  EXPECT_EQ(copy.dopplerRatio, -0.01f);
  EXPECT_EQ(copy.direction[1], 1.0f);
  EXPECT_EQ(copy.flags, 3u);
  EXPECT_EQ(copy.singlePath, 1);
  EXPECT_EQ(copy.spare[1], 2.0f);
  // Assigning a response to itself must leave its bins intact.
  ASSERT_TRUE(copy.assign(copy));
  EXPECT_EQ(copy.bin(1)[2], 3.0f);

  DirectResponse emptyOne;
  emptyOne.minimumDelay = 7.0f;
  // Assigning an empty response takes over its summary and count but keeps the target's block.
  float* kept = copy.data;
  ASSERT_TRUE(copy.assign(emptyOne));
  EXPECT_EQ(copy.data, kept);
  EXPECT_EQ(copy.binCount, 0u);
  EXPECT_EQ(copy.minimumDelay, 7.0f);
}

TEST(DirectResponseTest, EmptyingKeepsTheStorage) {
  DirectResponse response;
  float* bins = response.resize(4);
  response.minimumDelay = 1.0f;
  response.flags = 1;
  response.empty();
  EXPECT_EQ(response.binCount, 0u);
  EXPECT_EQ(response.byteSize, 0u);
  EXPECT_EQ(response.minimumDelay, 0.0f);
  EXPECT_EQ(response.flags, 0u);
  EXPECT_EQ(response.byteCapacity, 4u * 272u);
  EXPECT_EQ(response.resize(4), bins);
}

}  // namespace
