#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/memory.h"

// Replaces the engine's allocation hook for one scope: counts allocations and
// answers null once `allowed` of them have been made.
class LimitedAllocations {
 public:
  explicit LimitedAllocations(std::uint64_t allowed) {
    allowed_ = allowed;
    made_ = 0;
    previous_ = kyxa::allocate;
    kyxa::allocate = [](std::uint64_t bytes) -> void* {
      if (made_ >= allowed_) return nullptr;
      ++made_;
      return std::malloc(bytes);
    };
  }
  ~LimitedAllocations() { kyxa::allocate = previous_; }
  LimitedAllocations(const LimitedAllocations&) = delete;
  LimitedAllocations& operator=(const LimitedAllocations&) = delete;

  static std::uint64_t made() { return made_; }

 private:
  static inline std::uint64_t allowed_ = 0;
  static inline std::uint64_t made_ = 0;
  kyxa::AllocateHook previous_;
};
