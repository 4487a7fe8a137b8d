#pragma once

#include <immintrin.h>

namespace KYX::GpuSkinning {

// One vertex's three delta components and a zero, read without touching the float after them.
inline __m128 loadDelta(const float* d) {
  const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)));  // unaligned
  return _mm_movelh_ps(xy, _mm_load_ss(d + 2));
}

// Asks for the cache line of the deltas 8 KB after d. Planes are read from start to
// end, and without this the processor's own prefetching falls behind the packing.
inline void prefetchAhead(const float* d) {
  _mm_prefetch(reinterpret_cast<const char*>(d + 2048), _MM_HINT_T0);  // never faults, also past the end
}

}  // namespace KYX::GpuSkinning
