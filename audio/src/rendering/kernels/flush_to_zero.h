#pragma once

#include <xmmintrin.h>

namespace kyxa {

// Flush-to-zero on (denormal inputs kept) for the scope; the previous flush and
// denormals-are-zero bits come back at its end.
class FlushToZero {
 public:
  FlushToZero() : saved_(_mm_getcsr()) { _mm_setcsr((saved_ & ~kDenormalsAreZero) | kFlushToZero); }
  ~FlushToZero() { _mm_setcsr((_mm_getcsr() & ~kModes) | (saved_ & kModes)); }
  FlushToZero(const FlushToZero&) = delete;
  FlushToZero& operator=(const FlushToZero&) = delete;

 private:
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;
  static constexpr unsigned kModes = kFlushToZero | kDenormalsAreZero;
  unsigned saved_;
};

}  // namespace kyxa
