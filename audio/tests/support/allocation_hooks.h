#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/memory.h"

// Replaces the engine's allocation hook for one scope: counts allocations and
// answers null once `allowed` of them have been made. Install it while no worker
// allocates.
class LimitedAllocations {
 public:
  explicit LimitedAllocations(std::uint64_t allowed) {
    allowed_ = allowed;
    made_.store(0);
    previous_ = kyxa::allocate;
    kyxa::allocate = [](std::uint64_t bytes) -> void* {
      if (made_.fetch_add(1) >= allowed_) {
        made_.fetch_sub(1);
        return nullptr;
      }
      return std::malloc(bytes);
    };
  }
  ~LimitedAllocations() { kyxa::allocate = previous_; }
  LimitedAllocations(const LimitedAllocations&) = delete;
  LimitedAllocations& operator=(const LimitedAllocations&) = delete;

  static std::uint64_t made() { return made_; }

 private:
  static inline std::uint64_t allowed_ = 0;
  static inline std::atomic<std::uint64_t> made_{0};  // jobs allocate on worker threads
  kyxa::AllocateHook previous_;
};
