#include "core/memory/allocator.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "host_allocator.h"
#include "log_capture.h"
#include "core/memory/default_heap_allocator.h"

namespace mem {
namespace {

MemoryStats stats() {
  MemoryStats found;
  EXPECT_TRUE(queryStats(found));
  return found;
}

class Allocator : public testing::Test {
 protected:
  void TearDown() override { checkLeaks(); }
  static kyxAvatar2Result hook(HostAllocator& allocator, bool leakCheck) {
    return setAllocator(HostAllocator::allocate, HostAllocator::free, &allocator, leakCheck);
  }
  HostAllocator& host = newHostAllocator();
};

TEST_F(Allocator, InconsistentCallbacksAreRefusedAndChangeNothing) {
  ASSERT_EQ(hook(host, false), kyxAvatar2Result_Success);
  void* kept = allocate(10);

  const char* both = "Mem::Memory allocation and free callbacks must either both be null or both be provided";
  const char* context = "Mem::Memory context provided without memory allocation and free callbacks";
  const struct {
    AllocateFunction allocate;
    FreeFunction free;
    void* context;
    const char* message;
  } cases[] = {{HostAllocator::allocate, nullptr, nullptr, both},
               {nullptr, HostAllocator::free, &host, both},
               {nullptr, nullptr, &host, context}};
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(setAllocator(c.allocate, c.free, c.context, true), kyxAvatar2Result_BadParameter);
    EXPECT_EQ(log.texts(logger::Level::Error), std::vector<std::string>{c.message});
  }
  const MemoryStats after = stats();
  EXPECT_EQ(after.currentBlocks, 1u);
  EXPECT_EQ(after.currentBytes, 42u);
  release(kept);
  EXPECT_EQ(stats().currentBlocks, 0u);
  EXPECT_EQ(host.outstanding(), 0u);
}

TEST_F(Allocator, CountsEveryTrackedBlockWithItsHeader) {
  ASSERT_EQ(hook(host, false), kyxAvatar2Result_Success);
  void* block = allocate(100);
  const MemoryStats held = stats();
  EXPECT_EQ(host.lastSize, 132u);
  release(block);
  const MemoryStats released = stats();

  EXPECT_EQ(held, (MemoryStats{132, 1, 132, 1, 132, 1}));
  EXPECT_EQ(released, (MemoryStats{0, 0, 132, 1, 132, 1}));
  EXPECT_EQ(host.frees, 1u);
}

TEST_F(Allocator, ZeroBytesAsksForTheHeaderAlone) {
  ASSERT_EQ(hook(host, false), kyxAvatar2Result_Success);
  void* block = allocate(0);
  const MemoryStats held = stats();
  EXPECT_NE(block, nullptr);
  EXPECT_EQ(host.lastSize, 32u);
  EXPECT_EQ(held.currentBytes, 32u);
  EXPECT_EQ(held.currentBlocks, 1u);
  release(block);
}

TEST_F(Allocator, DefaultHeapIsTrackedWhenNoCallbacksAreGiven) {
  ASSERT_EQ(setAllocator(nullptr, nullptr, nullptr, false), kyxAvatar2Result_Success);
  void* block = allocate(8);
  const MemoryStats held = stats();
  release(block);
  EXPECT_EQ(held.currentBytes, 40u);
  EXPECT_EQ(host.allocations, 0u);
}

TEST_F(Allocator, BlockMadeBeforeTrackingIsReleasedToTheDefaultHeapUncounted) {
  void* early = allocate(16);
  ASSERT_EQ(hook(host, true), kyxAvatar2Result_Success);
  void* tracked = allocate(16);
  release(early);
  const MemoryStats after = stats();
  EXPECT_EQ(after.currentBlocks, 1u);
  EXPECT_EQ(after.currentBytes, 48u);
  EXPECT_EQ(host.frees, 0u);
  release(tracked);
}

TEST_F(Allocator, UntrackedBlocksBypassTheHostAndTheLeakCheck) {
  ASSERT_EQ(hook(host, true), kyxAvatar2Result_Success);
  void* kept = nullptr;
  {
    UntrackedScope outer;
    UntrackedScope inner;
    kept = allocate(64);
  }
  void* untrackedOnRelease = nullptr;
  {
    UntrackedScope scope;
    untrackedOnRelease = allocate(8);
  }
  EXPECT_EQ(stats().currentBlocks, 0u);
  EXPECT_EQ(stats().totalBlocks, 0u);
  EXPECT_EQ(host.allocations, 0u);
  release(untrackedOnRelease);
  void* tracked = allocate(16);
  EXPECT_EQ(stats().currentBlocks, 1u) << "tracking resumes after the scopes";
  release(tracked);
  EXPECT_EQ(checkLeaks(), kyxAvatar2Result_Success) << "the kept block is not a leak";
  release(kept);
}

TEST_F(Allocator, DefaultHeapContainersNeverReachTheHost) {
  ASSERT_EQ(hook(host, true), kyxAvatar2Result_Success);
  std::deque<std::uint64_t, DefaultHeapAllocator<std::uint64_t>> kept;
  const std::uint64_t hostBlocks = host.allocations;
  const std::uint64_t trackedBlocks = stats().currentBlocks;
  for (std::uint64_t i = 0; i < 10000; ++i) kept.push_back(i);
  EXPECT_EQ(host.allocations, hostBlocks) << "the container's blocks came from the host";
  EXPECT_EQ(stats().currentBlocks, trackedBlocks) << "the container's blocks were tracked";
  EXPECT_EQ(checkLeaks(), kyxAvatar2Result_Success) << "the filled container counts as a leak";
  const std::uint64_t hostFrees = host.frees;
  kept.clear();
  kept.shrink_to_fit();
  EXPECT_EQ(host.frees, hostFrees) << "the container's blocks went back to the host";
}

TEST_F(Allocator, LeakCheckReportsOutstandingBlocksOnlyWhenAsked) {
  for (bool leakCheck : {true, false}) {
    SCOPED_TRACE(leakCheck);
    ASSERT_EQ(hook(host, leakCheck), kyxAvatar2Result_Success);
    void* outstanding = allocate(24);
    LogCapture log;
    EXPECT_EQ(checkLeaks(), leakCheck ? kyxAvatar2Result_MemoryLeak : kyxAvatar2Result_Success);
    EXPECT_EQ(log.texts(logger::Level::Error),
              leakCheck ? std::vector<std::string>{"Mem::Non-empty memory tracker on shutdown - memory leak detected."}
                        : std::vector<std::string>{});

    // Tracking is off: the outstanding block goes back to its host allocator later
    // without taking the zeroed counters below zero, and new blocks are not counted.
    void* untracked = allocate(24);
    release(outstanding);
    release(untracked);
    const MemoryStats after = stats();
    EXPECT_EQ(after.currentBytes, 0u);
    EXPECT_EQ(after.currentBlocks, 0u);
    EXPECT_EQ(after.totalBlocks, 0u);
  }
  EXPECT_EQ(host.outstanding(), 0u);
}

TEST_F(Allocator, BlockOfAnEarlierStartLeavesTheNewCountersAlone) {
  ASSERT_EQ(hook(host, true), kyxAvatar2Result_Success);
  void* first = allocate(50);
  checkLeaks();
  HostAllocator& second = newHostAllocator();
  ASSERT_EQ(hook(second, true), kyxAvatar2Result_Success);
  void* current = allocate(10);
  release(first);
  const MemoryStats after = stats();
  EXPECT_EQ(after.currentBytes, 42u);
  EXPECT_EQ(after.currentBlocks, 1u);
  EXPECT_EQ(host.frees, 1u) << "the block went back to the allocator that made it";
  EXPECT_EQ(second.frees, 0u);
  release(current);
  EXPECT_EQ(checkLeaks(), kyxAvatar2Result_Success);
}

TEST_F(Allocator, FailingHostAllocationThrowsAndCountsNothing) {
  ASSERT_EQ(hook(host, false), kyxAvatar2Result_Success);
  bool threw = false;
  host.failing = true;
  try {
    allocate(64);
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  void* refused = tryAllocate(64, 16);
  host.failing = false;
  EXPECT_TRUE(threw);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(stats().totalBlocks, 0u);
}

TEST_F(Allocator, AlignedBlocksKeepTheirAlignmentAndAreFreedWhole) {
  ASSERT_EQ(hook(host, false), kyxAvatar2Result_Success);
  for (std::size_t alignment : {16u, 64u, 4096u}) {
    void* block = allocate(10, alignment);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << alignment;
    release(block);
  }
  const MemoryStats after = stats();
  EXPECT_EQ(after.currentBytes, 0u);
  EXPECT_EQ(after.totalBlocks, 3u);
  EXPECT_EQ(host.outstanding(), 0u);
}

TEST_F(Allocator, CountersStayExactUnderConcurrentUse) {
  ASSERT_EQ(hook(host, true), kyxAvatar2Result_Success);
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < kRounds; ++i) release(allocate(static_cast<std::size_t>(i % 64)));
    });
  for (auto& thread : threads) thread.join();
  const MemoryStats after = stats();
  // The vector's and threads' own blocks are counted too and are gone again.
  threads.clear();
  threads.shrink_to_fit();
  const MemoryStats end = stats();
  EXPECT_GE(after.totalBlocks, static_cast<std::uint64_t>(kThreads * kRounds));
  EXPECT_EQ(end.currentBlocks, 0u);
  EXPECT_EQ(end.currentBytes, 0u);
  EXPECT_GE(end.peakBlocks, 1u);
  EXPECT_LE(end.peakBlocks, static_cast<std::uint64_t>(kThreads) * 2 + 2);
}

}  // namespace
}  // namespace mem
