#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

#include "core/memory/allocator.h"

namespace mem {

// The six statistics of tracked blocks, kept so that threads allocating at the same time
// do not fight over one cache line. Each thread counts into a stripe of its own (the
// stripes are handed out in turn, so threads beyond their number share one): current
// and total are the stripes' sums when read, exact whenever no allocation runs at the
// same time. The peaks need a running total of current: a stripe adds its net change
// into it only once that change reaches kPeakStepBytes or kPeakStepBlocks either way,
// noting its own highest point since its last step, and the peaks are raised from the
// running total plus that highest point, at each step and when read. A thread's steps
// thus miss the other stripes' changes not yet added, each below one step, and take a
// stripe's highest point together with a running total of a later moment: each peak is
// off from the true highest current by less than two steps per stripe in use. With one
// stripe in use they are exact.
//
// Nothing here belongs to a thread: a thread that ends leaves its counts in its stripe,
// and the next thread given that stripe goes on counting there.
class AllocationCounters {
 public:
  static constexpr std::int64_t kPeakStepBytes = 64 * 1024;
  static constexpr std::int64_t kPeakStepBlocks = 64;
  static constexpr std::uint32_t kStripes = 32;

  // The stripe for a thread that has none yet: the next one in turn.
  std::uint32_t nextStripe() { return handedOut_.fetch_add(1, std::memory_order_relaxed) % kStripes; }

  void add(std::uint32_t stripe, std::uint64_t bytes) {
    Stripe& mine = stripes_[stripe];
    mine.bytes.add(bytes, kPeakStepBytes, bytes_);
    mine.blocks.add(1, kPeakStepBlocks, blocks_);
  }

  void remove(std::uint32_t stripe, std::uint64_t bytes) {
    Stripe& mine = stripes_[stripe];
    mine.bytes.remove(bytes, kPeakStepBytes, bytes_);
    mine.blocks.remove(1, kPeakStepBlocks, blocks_);
  }

  // Sums the stripes; raises the peaks to what the sums show, so that a peak read
  // never falls below current nor below an earlier reading.
  MemoryStats read();

  // Zeroes every counter; allocations running at the same time may be counted or not.
  void zero();

 private:
  // The running total of one quantity across the stripes, and its peak. The total may
  // fall below zero for a while: a stripe that releases blocks another stripe made may
  // step down before that one has stepped up.
  struct Running {
    std::atomic<std::int64_t> current{0};
    std::atomic<std::uint64_t> peak{0};
  };

  // One quantity (bytes or blocks) in one stripe. Its current value is added - removed;
  // stepped is the part of it already in the running total.
  class Tally {
   public:
    void add(std::uint64_t amount, std::int64_t step, Running& running) {
      const std::uint64_t added = added_.fetch_add(amount, std::memory_order_relaxed) + amount;
      const auto ahead = static_cast<std::int64_t>(added - removed_.load(std::memory_order_relaxed) -
                                                   stepped_.load(std::memory_order_relaxed));
      // Only this stripe's threads write it, and one at a time as a rule: a store is
      // enough, and a lost one only leaves the peaks a little lower.
      if (ahead > highest_.load(std::memory_order_relaxed)) highest_.store(ahead, std::memory_order_relaxed);
      if (ahead >= step) takeStep(running);
    }

    void remove(std::uint64_t amount, std::int64_t step, Running& running) {
      const std::uint64_t removed = removed_.fetch_add(amount, std::memory_order_relaxed) + amount;
      const auto ahead = static_cast<std::int64_t>(added_.load(std::memory_order_relaxed) - removed -
                                                   stepped_.load(std::memory_order_relaxed));
      if (ahead <= -step) takeStep(running);
    }

    std::uint64_t current() const {
      return added_.load(std::memory_order_relaxed) - removed_.load(std::memory_order_relaxed);
    }
    std::uint64_t total() const { return added_.load(std::memory_order_relaxed); }
    // The highest point above the part already stepped since the last step; never below 0.
    std::int64_t highest() const { return std::max<std::int64_t>(highest_.load(std::memory_order_relaxed), 0); }
    void zero();

   private:
    void takeStep(Running& running);

    std::atomic<std::uint64_t> added_{0};
    std::atomic<std::uint64_t> removed_{0};
    std::atomic<std::uint64_t> stepped_{0};
    std::atomic<std::int64_t> highest_{0};
  };

  // A stripe's bytes and blocks fill one cache line; the stripes keep two apart, as the
  // processor fetches lines in pairs.
  struct alignas(128) Stripe {
    Tally bytes;
    Tally blocks;
  };

  // Raises the peak to value where value is higher.
  static void raise(std::atomic<std::uint64_t>& peak, std::int64_t value);

  std::array<Stripe, kStripes> stripes_{};
  alignas(128) Running bytes_;
  Running blocks_;
  std::atomic<std::uint32_t> handedOut_{0};
};

}  // namespace mem
