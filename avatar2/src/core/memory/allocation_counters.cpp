#include "core/memory/allocation_counters.h"

#include <algorithm>

namespace mem {

void AllocationCounters::Tally::takeStep(Running& running) {
  std::uint64_t stepped = stepped_.load(std::memory_order_relaxed);
  const std::uint64_t now = current();
  // Another thread of this stripe may be taking the same step: one of them adds it.
  if (!stepped_.compare_exchange_strong(stepped, now, std::memory_order_relaxed)) return;
  const std::int64_t high = std::max<std::int64_t>(highest_.exchange(0, std::memory_order_relaxed), 0);
  const std::int64_t before =
      running.current.fetch_add(static_cast<std::int64_t>(now - stepped), std::memory_order_relaxed);
  raise(running.peak, before + high);
}

void AllocationCounters::Tally::zero() {
  for (auto* counter : {&added_, &removed_, &stepped_}) counter->store(0, std::memory_order_relaxed);
  highest_.store(0, std::memory_order_relaxed);
}

void AllocationCounters::raise(std::atomic<std::uint64_t>& peak, std::int64_t value) {
  if (value <= 0) return;
  const auto target = static_cast<std::uint64_t>(value);
  std::uint64_t seen = peak.load(std::memory_order_relaxed);
  while (seen < target && !peak.compare_exchange_weak(seen, target, std::memory_order_relaxed)) {
  }
}

MemoryStats AllocationCounters::read() {
  MemoryStats stats;
  // The stripes are read one after another: a block made on one and released on
  // another meanwhile may show as released alone, so current is summed signed.
  std::int64_t currentBytes = 0;
  std::int64_t currentBlocks = 0;
  std::int64_t highBytes = 0;
  std::int64_t highBlocks = 0;
  for (const Stripe& stripe : stripes_) {
    currentBytes += static_cast<std::int64_t>(stripe.bytes.current());
    currentBlocks += static_cast<std::int64_t>(stripe.blocks.current());
    stats.totalBytes += stripe.bytes.total();
    stats.totalBlocks += stripe.blocks.total();
    highBytes += stripe.bytes.highest();
    highBlocks += stripe.blocks.highest();
  }
  stats.currentBytes = static_cast<std::uint64_t>(std::max<std::int64_t>(currentBytes, 0));
  stats.currentBlocks = static_cast<std::uint64_t>(std::max<std::int64_t>(currentBlocks, 0));
  // A current above the estimate (readings of a moving stripe) still counts.
  raise(bytes_.peak, std::max(currentBytes, bytes_.current.load(std::memory_order_relaxed) + highBytes));
  raise(blocks_.peak, std::max(currentBlocks, blocks_.current.load(std::memory_order_relaxed) + highBlocks));
  stats.peakBytes = bytes_.peak.load(std::memory_order_relaxed);
  stats.peakBlocks = blocks_.peak.load(std::memory_order_relaxed);
  return stats;
}

void AllocationCounters::zero() {
  for (Stripe& stripe : stripes_) {
    stripe.bytes.zero();
    stripe.blocks.zero();
  }
  for (Running* running : {&bytes_, &blocks_}) {
    running->current.store(0, std::memory_order_relaxed);
    running->peak.store(0, std::memory_order_relaxed);
  }
}

}  // namespace mem
