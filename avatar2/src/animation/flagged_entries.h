#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace animation {

// Calls take(i), in order, for every i below count whose flag, and whose allowed byte
// when there are any, is not zero; sixteen flags at a time, so that runs of unset
// entries pass without a branch each.
template <class Take>
void forEachFlagged(const std::uint8_t* flags, const std::uint8_t* allowed, std::size_t count, Take take) {
  const __m128i zero = _mm_setzero_si128();
  const auto nonzero = [&](const std::uint8_t* bytes) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, zero))) & 0xffffu;
  };
  std::size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    unsigned bits = nonzero(flags + i);
    if (allowed != nullptr) bits &= nonzero(allowed + i);
    for (; bits != 0; bits &= bits - 1) take(i + static_cast<std::size_t>(__builtin_ctz(bits)));
  }
  for (; i < count; ++i)
    if (flags[i] != 0 && (allowed == nullptr || allowed[i] != 0)) take(i);
}

}  // namespace animation
