/*
 * Exercises a process-wide allocator that can pass blocks to host callbacks and count them.
 * setAllocator starts tracking, allocate and release move the counters, queryStats reads them, and
 * checkLeaks ends tracking and, if asked to, reports blocks still held. Each tracked block has a
 * 32-byte header that the byte counts include, so a request for 10 bytes counts as 42. The test
 * program's global operators use the same allocator, so vectors, strings and threads made while
 * tracking is on are counted as well. Since the state is global, these tests must not run side by
 * side in one process.
 */
#include "core/memory/allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>
#include <thread>

#include "host_allocator.h"
#include "log_capture.h"
#include "core/memory/allocation_counters.h"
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
  // Runs even when an ASSERT ends a test early, so tracking does not carry over into the next
  // test. The result is dropped: a test that cares about leaks has to call checkLeaks itself.
  void TearDown() override { checkLeaks(); }
  static kyxAvatar2Result hook(HostAllocator& allocator, bool leakCheck) {
    return setAllocator(HostAllocator::allocate, HostAllocator::free, &allocator, leakCheck);
  }
  // gtest builds a new fixture for each test, so each one starts with a host whose counts are
  // zero.
  HostAllocator& host = newHostAllocator();
};

TEST_F(Allocator, InconsistentCallbacksAreRefusedAndChangeNothing) {
  ASSERT_EQ(hook(host, false), kyxAvatar2Result_Success);
  // This block is the witness: a refused call that restarted tracking or reset the counters would
  // change the 1 block and 42 bytes checked at the end.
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
    // A new capture for each case, so each sees only its own message. It is gone again before the
    // counters are read below, as are the strings compared here.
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

  // 100 bytes and the 32 of the header make 132. Releasing clears the current bytes and blocks,
  // while the peaks and totals stay.
  EXPECT_EQ(held, (MemoryStats{132, 1, 132, 1, 132, 1}));
  EXPECT_EQ(released, (MemoryStats{0, 0, 132, 1, 132, 1}));
  EXPECT_EQ(host.frees, 1u);
}

TEST_F(Allocator, ZeroBytesAsksForTheHeaderAlone) {
  ASSERT_EQ(hook(host, false), kyxAvatar2Result_Success);
  void* block = allocate(0);
  const MemoryStats held = stats();
  // A request for nothing still gets a real pointer, which counts as a block and has to be
  // released.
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
  // 8 + 32 bytes are counted although the host sees no call: tracking does not depend on having
  // callbacks.
  EXPECT_EQ(held.currentBytes, 40u);
  EXPECT_EQ(host.allocations, 0u);
}

TEST_F(Allocator, BlockMadeBeforeTrackingIsReleasedToTheDefaultHeapUncounted) {
  // Tracking is off at this point, so the block must be recognized at its release as not the
  // host's. Handing it to the host's free would raise host.frees, and counting it would take the
  // tracked block's 48 bytes off balance.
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
    // Scopes can nest, and tracking comes back only after both have ended.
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
  // The scope is over by now, yet the release must not touch the counters: how the block was made
  // decides, not the state at its release.
  release(untrackedOnRelease);
  void* tracked = allocate(16);
  EXPECT_EQ(stats().currentBlocks, 1u) << "tracking resumes after the scopes";
  release(tracked);
  EXPECT_EQ(checkLeaks(), kyxAvatar2Result_Success) << "the kept block is not a leak";
  // Released after checkLeaks has ended tracking, which an untracked block must survive.
  release(kept);
}

TEST_F(Allocator, DefaultHeapContainersNeverReachTheHost) {
  ASSERT_EQ(hook(host, true), kyxAvatar2Result_Success);
  std::deque<std::uint64_t, DefaultHeapAllocator<std::uint64_t>> kept;
  // The baselines are read after the container is built, because an empty deque may already own
  // memory. Only the growth below is judged.
  const std::uint64_t hostBlocks = host.allocations;
  const std::uint64_t trackedBlocks = stats().currentBlocks;
  // 80,000 bytes of values are far more than a deque's first chunk, so it has to allocate many
  // times.
  for (std::uint64_t i = 0; i < 10000; ++i) kept.push_back(i);
  EXPECT_EQ(host.allocations, hostBlocks) << "the container's blocks came from the host";
  EXPECT_EQ(stats().currentBlocks, trackedBlocks) << "the container's blocks were tracked";
  EXPECT_EQ(checkLeaks(), kyxAvatar2Result_Success) << "the filled container counts as a leak";
  // Tracking has ended, so the host's own count of frees is what shows where the blocks go.
  const std::uint64_t hostFrees = host.frees;
  kept.clear();
  kept.shrink_to_fit();
  EXPECT_EQ(host.frees, hostFrees) << "the container's blocks went back to the host";
}

TEST_F(Allocator, LeakCheckReportsOutstandingBlocksOnlyWhenAsked) {
  for (bool leakCheck : {true, false}) {
    // Placed before the hook, so whatever the trace allocates is not counted among the tracked
    // blocks.
    SCOPED_TRACE(leakCheck);
    ASSERT_EQ(hook(host, leakCheck), kyxAvatar2Result_Success);
    void* outstanding = allocate(24);
    LogCapture log;
    // Both rounds hold the same kind of block. Without the flag the answer is success and nothing
    // is logged, although the block is still outstanding.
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
  // Zero here shows that the outstanding blocks of both rounds reached the host even though they
  // were released after tracking had ended.
  EXPECT_EQ(host.outstanding(), 0u);
}

TEST_F(Allocator, BlockOfAnEarlierStartLeavesTheNewCountersAlone) {
  ASSERT_EQ(hook(host, true), kyxAvatar2Result_Success);
  void* first = allocate(50);
  // The first block is still held, so this start ends with a leak. The test needs only the end of
  // the start and ignores the result.
  checkLeaks();
  HostAllocator& second = newHostAllocator();
  ASSERT_EQ(hook(second, true), kyxAvatar2Result_Success);
  void* current = allocate(10);
  // Released while the second host is in charge. Taking its 82 bytes off the new counters would
  // upset the 42 that belong to the current block.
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
  // No assertion runs while the host refuses, because anything allocated through the global
  // operators would fail too. The outcomes are kept in locals and checked afterwards.
  host.failing = true;
  try {
    allocate(64);
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  // The same refusal through tryAllocate comes back as null instead of an exception.
  void* refused = tryAllocate(64, 16);
  host.failing = false;
  EXPECT_TRUE(threw);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(stats().totalBlocks, 0u);
}

TEST_F(Allocator, AlignedBlocksKeepTheirAlignmentAndAreFreedWhole) {
  ASSERT_EQ(hook(host, false), kyxAvatar2Result_Success);
  // 4096 is far beyond what malloc promises, so the block has to be padded. std::free accepts only
  // the pointer malloc returned, so release must find its way from the aligned address back to the
  // start.
  for (std::size_t alignment : {16u, 64u, 4096u}) {
    void* block = allocate(10, alignment);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << alignment;
    release(block);
  }
  const MemoryStats after = stats();
  EXPECT_EQ(after.currentBytes, 0u);
  // One block per round: the padding does not count as a block of its own.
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
      // Sizes run from 0 to 63, and each thread holds at most one of these blocks at a time.
      for (int i = 0; i < kRounds; ++i) release(allocate(static_cast<std::size_t>(i % 64)));
    });
  for (auto& thread : threads) thread.join();
  const MemoryStats after = stats();
  // The vector's and threads' own blocks are counted too and are gone again.
  threads.clear();
  // clear keeps the vector's buffer, which would remain as one counted block; giving it back lets
  // the current count reach zero.
  threads.shrink_to_fit();
  const MemoryStats end = stats();
  // A lower bound of 8000, since the vector's and threads' own blocks add to the total.
  EXPECT_GE(after.totalBlocks, static_cast<std::uint64_t>(kThreads * kRounds));
  EXPECT_EQ(end.currentBlocks, 0u);
  EXPECT_EQ(end.currentBytes, 0u);
  EXPECT_GE(end.peakBlocks, 1u);
  // At most 10: one block and one thread state for each of the 4 threads, and two buffers while
  // the vector grows.
  EXPECT_LE(end.peakBlocks, static_cast<std::uint64_t>(kThreads) * 2 + 2);
}

// Threads that each allocate or release and then end, one after another: more of them
// than the counters have stripes, so stripes are shared and handed on. What they counted
// stays in the sums, whichever thread later releases the blocks.
TEST_F(Allocator, CountsOfThreadsThatHaveEndedStayInTheSums) {
  ASSERT_EQ(hook(host, true), kyxAvatar2Result_Success);
  constexpr int kThreads = 80;
  constexpr int kBlocksEach = 50;
  constexpr std::size_t kSize = 200;
  constexpr std::uint64_t kBlockBytes = kSize + 32;
  std::vector<void*> blocks(kThreads * kBlocksEach);
  const auto byEndedThreads = [](const std::function<void(int)>& work) {
    // Each thread is joined before the next starts, so the work never overlaps, and a different
    // thread does each share.
    for (int t = 0; t < kThreads; ++t) std::thread(work, t).join();
  };
  // The vector of pointers already exists, so its buffer is in this snapshot and cancels out of
  // the differences below.
  const MemoryStats before = stats();

  // The lambda captures a single reference, which libstdc++'s std::function stores inline, so
  // copying it into each thread adds no block. A larger capture could upset the exact totals.
  byEndedThreads([&](int t) {
    for (int i = 0; i < kBlocksEach; ++i) blocks[t * kBlocksEach + i] = allocate(kSize);
  });
  const MemoryStats held = stats();
  EXPECT_EQ(held.currentBlocks - before.currentBlocks, std::uint64_t{kThreads * kBlocksEach});
  // 4000 blocks of 232 bytes, 928,000 in all.
  EXPECT_EQ(held.currentBytes - before.currentBytes, kThreads * kBlocksEach * kBlockBytes);
  // Each std::thread's own state is one more block, made here and freed on its thread.
  EXPECT_EQ(held.totalBlocks - before.totalBlocks, std::uint64_t{kThreads * (kBlocksEach + 1)});

  for (void* block : blocks) release(block);
  const MemoryStats releasedHere = stats();
  EXPECT_EQ(releasedHere.currentBlocks, before.currentBlocks);
  EXPECT_EQ(releasedHere.currentBytes, before.currentBytes);

  // And the other way round: made here, released by threads that then end.
  for (void*& block : blocks) block = allocate(kSize);
  byEndedThreads([&](int t) {
    for (int i = 0; i < kBlocksEach; ++i) release(blocks[t * kBlocksEach + i]);
  });
  const MemoryStats releasedThere = stats();
  EXPECT_EQ(releasedThere.currentBlocks, before.currentBlocks);
  EXPECT_EQ(releasedThere.currentBytes, before.currentBytes);
  // For each of the 80 threads' shares, two rounds of 50 blocks and two thread states: 80 * 102 =
  // 8160.
  EXPECT_EQ(releasedThere.totalBlocks - before.totalBlocks, std::uint64_t{kThreads * (2 * kBlocksEach + 2)});
  EXPECT_GE(releasedThere.peakBlocks, before.currentBlocks + kThreads * kBlocksEach);
}

// One thread alone: the peaks follow current exactly, through many steps up and down.
TEST_F(Allocator, PeaksAreExactWhenOneThreadAllocates) {
  ASSERT_EQ(hook(host, false), kyxAvatar2Result_Success);
  constexpr std::uint64_t kBlockBytes = 1000 + 32;
  std::vector<void*> held;
  // The greatest height is 1500, so the vector never grows again and its buffers cannot disturb
  // the exact peak.
  held.reserve(2000);
  const MemoryStats before = stats();
  std::uint64_t highest = 0;
  // Rises and falls of growing height, none of them read until the end.
  for (std::size_t height : {10u, 300u, 5u, 1200u, 700u, 1500u, 20u}) {
    while (held.size() < height) held.push_back(allocate(1000));
    highest = std::max<std::uint64_t>(highest, held.size());
    while (held.size() > height / 3) {
      release(held.back());
      held.pop_back();
    }
  }
  const MemoryStats after = stats();
  EXPECT_EQ(after.peakBlocks, before.currentBlocks + highest);
  // All blocks have the same size, so both peaks fall at the same moment: 1500 * 1032 bytes above
  // the start.
  EXPECT_EQ(after.peakBytes, before.currentBytes + highest * kBlockBytes);
  for (void* block : held) release(block);
}

// Threads one after another, each rising to its own height and falling back: the peaks
// come within the documented margin (two steps for each stripe that counted) of the
// highest of them, however far apart the threads' counts land.
TEST_F(Allocator, PeaksOfSeveralThreadsStayWithinTheirMargin) {
  ASSERT_EQ(hook(host, false), kyxAvatar2Result_Success);
  constexpr std::uint64_t kBlockBytes = 3000 + 32;
  const std::size_t heights[] = {900, 2500, 40, 1800};
  std::vector<void*> kept;  // each thread leaves a few blocks behind for the next
  // The threads leave 5, 13, 1 and 9 blocks, 28 in all, so this vector never grows and adds no
  // block during the run.
  kept.reserve(64);
  const MemoryStats before = stats();
  std::uint64_t highestBlocks = 0;
  for (std::size_t height : heights) {
    // Read before the thread starts, since the thread appends to kept. The join at the end of each
    // round keeps that access from overlapping.
    const std::uint64_t base = kept.size();
    std::thread([&] {
      std::vector<void*> held;
      held.reserve(height);
      for (std::size_t i = 0; i < height; ++i) held.push_back(allocate(3000));
      for (std::size_t i = 0; i < held.size(); ++i) {
        if (i % 200 == 0)
          kept.push_back(held[i]);
        else
          release(held[i]);
      }
    }).join();
    // The thread's vector of height pointers is one more block at the top.
    highestBlocks = std::max<std::uint64_t>(highestBlocks, base + height + 1);
  }
  const MemoryStats after = stats();
  // One stripe for each of the four threads and one for the main thread make 5, so the margin is
  // 10 steps.
  const std::uint64_t stripes = std::size(heights) + 1;
  const auto margin = [&](std::int64_t step) { return static_cast<std::int64_t>(2 * stripes) * step; };
  const auto trueBlocks = static_cast<std::int64_t>(before.currentBlocks + highestBlocks);
  EXPECT_NEAR(static_cast<double>(after.peakBlocks), static_cast<double>(trueBlocks),
              static_cast<double>(margin(AllocationCounters::kPeakStepBlocks)));
  // Bytes: the blocks of 3000 and the vectors of pointers (at most 2500 x 8 bytes).
  const auto lowBytes = static_cast<std::int64_t>(before.currentBytes + (highestBlocks - 1) * kBlockBytes);
  const std::int64_t highBytes = lowBytes + 2500 * 8 + 32;
  // The true byte peak lies between the two bounds, so each side gets the margin separately
  // instead of one EXPECT_NEAR.
  EXPECT_GE(static_cast<std::int64_t>(after.peakBytes), lowBytes - margin(AllocationCounters::kPeakStepBytes));
  EXPECT_LE(static_cast<std::int64_t>(after.peakBytes), highBytes + margin(AllocationCounters::kPeakStepBytes));
  EXPECT_GE(after.peakBlocks, after.currentBlocks);
  for (void* block : kept) release(block);
  // Read again after the releases: the current count is back at its start, but the peak must stay
  // where it was.
  const MemoryStats end = stats();
  EXPECT_EQ(end.peakBlocks, after.peakBlocks) << "a peak read never falls";
  EXPECT_EQ(end.currentBlocks, before.currentBlocks);
}

}  // namespace
}  // namespace mem
