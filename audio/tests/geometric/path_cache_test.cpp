#include <gtest/gtest.h>

#include "geometric/block_allocator.h"
#include "geometric/path_cache.h"

namespace {

using kyxa::PathCache;
using kyxa::PathRecord;

TEST(PathCache, CapacityRanksAndEvictsTheLowestPriority) {
  PathCache cache;
  EXPECT_EQ(cache.acquire(1, 1.0f), nullptr);  // capacity 0 refuses ranked records
  ASSERT_NE(cache.acquire(2, 0.0f), nullptr);  // but keeps unranked ones
  cache.setCapacity(2);
  ASSERT_NE(cache.acquire(3, 5.0f), nullptr);
  ASSERT_NE(cache.acquire(4, 2.0f), nullptr);
  EXPECT_EQ(cache.acquire(5, 1.0f), nullptr);  // below the lowest ranked
  PathRecord* evicting = cache.acquire(6, 2.0f);  // equal to the lowest: evicts it
  ASSERT_NE(evicting, nullptr);
  PathRecord* evicted = cache.find(4);
  ASSERT_NE(evicted, nullptr);  // still found by key
  EXPECT_EQ(evicted->priority, 0.0f);
  EXPECT_EQ(evicted->heapPosition, -1);
  EXPECT_EQ(cache.ranked(), 2u);
  cache.setCapacity(1);
  EXPECT_EQ(cache.find(6)->priority, 0.0f);
  EXPECT_EQ(cache.find(3)->priority, 5.0f);
}

TEST(PathCache, MergeTakesNewKeysAndEmptiesTheSource) {
  PathCache target, source;
  target.setCapacity(8);
  source.setCapacity(8);
  target.acquire(1, 1.0f)->groupSlot = 10;
  PathRecord* shared = source.acquire(1, 3.0f);
  shared->groupSlot = 20;
  PathRecord* fresh = source.acquire(2, 4.0f);
  fresh->groupSlot = 30;
  fresh->count = 2;
  fresh->entries[1].edgeIndex = 7;
  fresh->receiverIndex = 9;
  fresh->validity = 2;
  target.mergeFrom(source);
  EXPECT_EQ(target.find(1)->groupSlot, 10u);  // present already: skipped
  ASSERT_NE(target.find(2), nullptr);
  EXPECT_EQ(target.find(2)->groupSlot, 30u);
  EXPECT_EQ(target.find(2)->entries[1].edgeIndex, 7u);
  EXPECT_EQ(target.find(2)->receiverIndex, 9u);
  EXPECT_EQ(target.find(2)->validity, 2u);
  EXPECT_EQ(source.find(2), nullptr);
  EXPECT_EQ(source.ranked(), 0u);
  EXPECT_NE(source.acquire(5, 1.0f), nullptr);  // from its own free list
}

TEST(BlockAllocator, ClassesReuseAndReleaseTheirBlocks) {
  kyxa::BlockAllocator pool;
  void* a = pool.allocate(100);
  void* b = pool.allocate(100);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(pool.bytesInUse(), 200u);
  pool.deallocate(a);
  EXPECT_EQ(pool.bytesInUse(), 100u);
  EXPECT_EQ(pool.bytesFree(), 100u);
  void* again = pool.allocate(90);  // same class, big enough: reused as it is
  EXPECT_EQ(again, a);
  EXPECT_EQ(pool.bytesInUse(), 200u);
  EXPECT_EQ(pool.bytesFree(), 0u);
  pool.deallocate(again);
  pool.deallocate(b);  // nothing in use: the free blocks go back at once
  EXPECT_EQ(pool.bytesInUse(), 0u);
  EXPECT_EQ(pool.bytesFree(), 0u);
  void* c = pool.allocate(120);  // a released slot takes memory again
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(pool.bytesInUse(), 120u);
  pool.clear();
  EXPECT_EQ(pool.bytesInUse(), 0u);
}

}  // namespace
