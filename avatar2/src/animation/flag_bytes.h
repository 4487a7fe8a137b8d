#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace animation {

// Whole lists of byte flags, sixteen at a time. Byte loops over a list's elements do not
// run on vectors: a byte written may alias the list's own pointers, so each one is loaded
// again, and the compiler's cheap model leaves loops of unknown length scalar.

// out[i] = a[i] & b[i] for every i below count (out may be a or b); whether any result
// byte is not zero.
inline bool andFlags(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t count) {
  __m128i any = _mm_setzero_si128();
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i block = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), block);
    any = _mm_or_si128(any, block);
  }
  std::uint8_t tail = 0;
  for (; i < count; ++i) {
    out[i] = a[i] & b[i];
    tail |= out[i];
  }
  return tail != 0 || _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xffff;
}

// flags[i] = flags[i] == 0 ? 1 : 0 for every i below count.
inline void invertFlags(std::uint8_t* flags, std::size_t count) {
  const __m128i one = _mm_set1_epi8(1);
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    auto* block = reinterpret_cast<__m128i*>(flags + i);
    _mm_storeu_si128(block, _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(block), _mm_setzero_si128()), one));
  }
  for (; i < count; ++i) flags[i] = flags[i] == 0 ? 1 : 0;
}

}  // namespace animation
