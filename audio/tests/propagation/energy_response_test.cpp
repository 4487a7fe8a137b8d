/*
 * Checks how timed energy packets are filed into a response, and the storage beneath it. Each
 * packet goes through addArrival, which picks a slot on the fine axis, made of bins allocated on
 * demand, and on the coarse axis, one growing array. Packets with a nonzero path id are instead
 * summed in the path map, while the axes only grow to cover their time. The last tests exercise
 * the block allocator and hash map on their own, where the order of allocations and frees decides
 * which block comes back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometric/block_allocator.h"
#include "propagation/energy_response.h"

namespace {

using kyxa::EnergyArrival;

struct EnergyResponseTest : ::testing::Test {
  // The rates must agree with the bin size: a coarse slot spans 1024 fine samples, which is two
  // bins of 512. The reciprocal has to be changed together with samplesPerBin.
  EnergyResponseTest() {
    response.binAllocator = &allocator;
    response.coarseAllocator = &allocator;
    response.flags = 1;
    response.samplesPerBin = 512;
    response.reciprocalSamplesPerBin = 1.0f / 512.0f;
    response.fineRate = 44100.0f;
    response.coarseRate = 44100.0f / 1024.0f;
  }
  // The band energies add up to 10 and the direction is +z, so the expected first-order sums below
  // are 10 times a basis constant. Path id 0 means the packet belongs to no identified path.
  static EnergyArrival packet(float time, std::uint32_t pathId = 0) {
    return EnergyArrival{{1.0f, 2.0f, 3.0f, 4.0f}, 0.0f, 0.0f, 1.0f, time, pathId};
  }

  // Declared before the response, so it is destroyed after it and outlives the blocks the response
  // holds.
  kyxa::BlockAllocator allocator;
  kyxa::EnergyResponse response;
};

TEST_F(EnergyResponseTest, FirstPacketAtTimeZeroFillsSlotZeroOfBothAxes) {
  response.addArrival(packet(0.0f));
  ASSERT_EQ(response.bins.size(), 1u);
  ASSERT_NE(response.bins[0].data, nullptr);
  EXPECT_EQ(response.fineLength, 1u);
  EXPECT_EQ(response.coarseUsed, 1u);
  // A fine sample is eight floats: four band energies, then W, Y, Z, X summed over the bands.
  const float* sample = response.bins[0].data;
  EXPECT_FLOAT_EQ(sample[0], 1.0f);
  EXPECT_FLOAT_EQ(sample[3], 4.0f);
  EXPECT_FLOAT_EQ(sample[4], 0.2820948f * 10.0f);    // W of the summed energy
  EXPECT_FLOAT_EQ(sample[6], 0.48860252f * 10.0f);   // Z: the direction is +z
  EXPECT_FLOAT_EQ(sample[5], 0.0f);
  const float* coarse = response.coarse;  // energies, then W, Y, Z, X per band
  EXPECT_FLOAT_EQ(coarse[2], 3.0f);
  EXPECT_FLOAT_EQ(coarse[4 + 2], 0.2820948f * 3.0f);
  EXPECT_FLOAT_EQ(coarse[12 + 2], 0.48860252f * 3.0f);
}

TEST_F(EnergyResponseTest, LateBinCreatesEmptyDescriptorsBeforeIt) {
  // The time is sample 5.5 * 512 = 2816, in the middle of bin 5.
  response.addArrival(packet(5.5f * 512.0f / 44100.0f));
  ASSERT_EQ(response.bins.size(), 6u);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(response.bins[std::size_t(k)].data, nullptr);
    EXPECT_FLOAT_EQ(response.bins[std::size_t(k)].gain, 1.0f);
  }
  EXPECT_NE(response.bins[5].data, nullptr);
}

TEST_F(EnergyResponseTest, IdentifiedPathsGoToTheirAccumulator) {
  const float t = 0.01f;
  response.addArrival(packet(t, 7));
  // At 0.01 s the packet belongs to sample 441 and coarse slot 0. Both lengths must reach it
  // although the slots themselves stay zero.
  EXPECT_EQ(response.fineLength, std::uint32_t(t * 44100.0f) + 1);
  EXPECT_EQ(response.coarseUsed, std::uint32_t(t * 44100.0f / 1024.0f) + 1);
  EXPECT_FLOAT_EQ(response.bins[0].data[std::uint32_t(t * 44100.0f) * 8], 0.0f);
  EXPECT_FLOAT_EQ(response.coarse[std::uint32_t(t * 44100.0f / 1024.0f) * 20], 0.0f);
  response.addArrival(packet(t, 7));
  ASSERT_EQ(response.pathMap.size(), 1u);
  kyxa::PathEntry* entry = response.pathMap.find(7);
  ASSERT_NE(entry, nullptr);
  // Times are weighted by the packet's total energy: two packets of 10 at 0.01 s give 0.2.
  EXPECT_NEAR(entry->weightedTime, 2.0f * 10.0f * t, 1e-6f);
  EXPECT_FLOAT_EQ(response.pathMap.accumulator(entry->accumulator)[0], 2.0f);
}

TEST_F(EnergyResponseTest, CoarseCapacityIsAPowerOfTwoOfAtLeast64) {
  struct Case {
    std::uint32_t slot;
    std::uint32_t capacity;
  };
  for (Case c : {Case{100, 128}, Case{10, 64}, Case{64, 128}}) {
    kyxa::EnergyResponse fresh;
    fresh.coarseAllocator = &allocator;
    // At one slot per second the time is the slot number; the added half keeps it away from a slot
    // boundary. Slot 64 needs 65 slots, so it no longer fits 64.
    fresh.coarseRate = 1.0f;
    fresh.addArrival(packet(float(c.slot) + 0.5f));
    EXPECT_EQ(fresh.coarseCapacity, c.capacity) << c.slot;
    EXPECT_EQ(fresh.coarseUsed, c.slot + 1);
  }
}

TEST_F(EnergyResponseTest, UnorderedTimesLandInSlotZero) {
  for (float t : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    kyxa::EnergyResponse fresh;
    fresh.binAllocator = fresh.coarseAllocator = &allocator;
    fresh.flags = 1;
    fresh.addArrival(packet(t));
    EXPECT_EQ(fresh.fineLength, 1u);
    EXPECT_EQ(fresh.coarseUsed, 1u);
    EXPECT_FLOAT_EQ(fresh.coarse[0], 1.0f);
  }
  // Infinity is held at the largest signed 32-bit value, as C++ leaves the conversion of an
  // out-of-range float to an integer undefined.
  EXPECT_EQ(kyxa::timeToSlot(std::numeric_limits<float>::infinity()), 0x7FFFFFFFu);
}

TEST_F(EnergyResponseTest, PathStorageDoublesAndKeepsItsAccumulators) {
  for (std::uint32_t id = 1; id <= 32; ++id) response.addArrival(packet(0.0f, id));
  EXPECT_EQ(response.pathMap.capacityBytes(), 32u * kyxa::PathEnergyMap::kAccumulatorBytes);
  // 32 accumulators fill the storage exactly, so the 33rd forces it to double. The loop then shows
  // that the old contents survived the move.
  response.addArrival(packet(0.0f, 33));
  EXPECT_EQ(response.pathMap.capacityBytes(), 64u * kyxa::PathEnergyMap::kAccumulatorBytes);
  for (std::uint32_t id = 1; id <= 33; ++id) {
    kyxa::PathEntry* entry = response.pathMap.find(id);
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(response.pathMap.accumulator(entry->accumulator)[3], 4.0f) << id;
  }
}

TEST_F(EnergyResponseTest, ReleasedAccumulatorIsReusedBeforeTheStorageGrows) {
  response.addArrival(packet(0.0f, 1));
  response.addArrival(packet(0.0f, 2));
  const std::uint32_t used = response.pathMap.usedBytes();
  // The release frees the accumulator but leaves entry 1 in the map, still naming it. That is how
  // the test can compare the two entries afterwards.
  ASSERT_TRUE(response.pathMap.releaseAccumulator(response.pathMap.find(1)->accumulator));
  response.addArrival(packet(0.0f, 3));
  EXPECT_EQ(response.pathMap.find(3)->accumulator, response.pathMap.find(1)->accumulator);
  EXPECT_EQ(response.pathMap.usedBytes(), used);
  EXPECT_FLOAT_EQ(response.pathMap.accumulator(response.pathMap.find(3)->accumulator)[0], 1.0f);  // overwritten
}

TEST_F(EnergyResponseTest, ResetReturnsEveryBlock) {
  response.addArrival(packet(0.0f));
  // 0.5 s is sample 22050, in bin 43, so the reset has to cope with the empty descriptors between
  // the two filled bins.
  response.addArrival(packet(0.5f));
  response.addArrival(packet(0.1f, 9));
  response.reset();
  EXPECT_EQ(allocator.bytesInUse(), 0u);
  EXPECT_EQ(response.coarse, nullptr);
  EXPECT_EQ(response.pathMap.size(), 0u);
  EXPECT_EQ(response.bins.size(), 0u);
}

TEST(BlockAllocatorTest, SizeClassesShareAndReuseBlocks) {
  kyxa::BlockAllocator allocator;
  void* keep = allocator.allocate(4096);  // keeps the bytes in use above the free bytes
  void* one = allocator.allocate(1);
  allocator.deallocate(one);
  EXPECT_EQ(allocator.allocate(0), one);  // class 0 holds blocks of 0 and 1 bytes
  void* hundred = allocator.allocate(100);
  allocator.deallocate(hundred);
  EXPECT_EQ(allocator.allocate(70), hundred);  // class 6, and large enough
  EXPECT_EQ(allocator.bytesInUse(), 4096u + 1u + 100u);  // a reused block keeps its size
  allocator.deallocate(hundred);
  // 120 is also in class 6, but the free block has 100 bytes: a matching class is not enough, the
  // size must fit too.
  EXPECT_NE(allocator.allocate(120), hundred);
  (void)keep;
}

TEST(BlockAllocatorTest, TakingAFreeBlockMovesTheLastFreeEntryIntoItsPlace) {
  kyxa::BlockAllocator allocator;
  void* big = allocator.allocate(4096);
  void* a = allocator.allocate(40);
  void* b = allocator.allocate(40);
  void* c = allocator.allocate(40);
  allocator.deallocate(a);
  allocator.deallocate(b);
  allocator.deallocate(c);
  // 33 and 40 share class 5, so each free block qualifies and the first in the list is taken.
  EXPECT_EQ(allocator.allocate(33), a);  // free list a, b, c -> c, b
  EXPECT_EQ(allocator.allocate(33), c);
  EXPECT_EQ(allocator.allocate(33), b);
  (void)big;
}

TEST(HashMapTest, BucketsGrowThroughThePrimeTable) {
  kyxa::HashMap<int> map(0.75f);
  ASSERT_NE(map.insert(5, 0), nullptr);
  EXPECT_EQ(map.bucketCount(), 23u);
  // The load factor allows 23 * 0.75 = 17.25 entries, so the 18th insertion moves the map to 53
  // buckets. Keys 5 to 22 must all be found after the rehash.
  for (std::uint32_t key = 6; map.size() <= 17; ++key) ASSERT_NE(map.insert(key, 0), nullptr);
  EXPECT_EQ(map.bucketCount(), 53u);
  for (std::uint32_t key = 5; key < 23; ++key) EXPECT_NE(map.find(key), nullptr) << key;
}

}  // namespace
