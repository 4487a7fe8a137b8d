#include "morph/affected_vertices.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "morph/delta_loads.h"
#include "platform/cpu_features.h"

namespace KYX::GpuSkinning {
namespace {

constexpr std::uint32_t kWords = kMaxMorphVertices / 64;

// Per vertex of four, whether one of its twelve components counts (bit i for vertex i).
inline std::uint32_t countingVertices(__m128 a, __m128 b, __m128 c) {
  const __m128 sign = _mm_set1_ps(-0.0f), negligible = _mm_set1_ps(kNegligible);
  auto bits = [&](__m128 v) { return std::uint32_t(_mm_movemask_ps(_mm_cmpnle_ps(_mm_andnot_ps(sign, v), negligible))); };
  const std::uint32_t components = bits(a) | bits(b) << 4 | bits(c) << 8;
  const std::uint32_t any = components | components >> 1 | components >> 2;
  return (any & 1u) | (any >> 2 & 2u) | (any >> 4 & 4u) | (any >> 6 & 8u);
}

// Vertex by vertex, for vertices [begin, end) of one plane.
void scanVertices(const float* d, std::uint32_t begin, std::uint32_t end, bool trackMagnitudes, std::uint64_t* words,
                  float largest[3]) {
  for (std::uint32_t v = begin; v < end; ++v) {
    const float* p = d + std::size_t{v} * 3;
    if (!deltaIsNonzero(p)) continue;
    words[v / 64] |= std::uint64_t{1} << (v % 64);
    for (int k = 0; k < 3 && trackMagnitudes; ++k) largest[k] = std::max(largest[k], std::fabs(p[k]));
  }
}

// One target's deltas of one attribute: marks the vertices they move and, when
// asked, raises the largest magnitude per component (NaN left out).
void scanPlane(const float* d, std::uint32_t vertexCount, bool trackMagnitudes, std::uint64_t* words,
               float largest[3]) {
  const __m128 sign = _mm_set1_ps(-0.0f);
  __m128 peak[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};  // lanes: components of 4 vertices
  std::uint32_t v = 0;
  for (; v + 4 <= vertexCount; v += 4) {
    std::uint64_t& word = words[v / 64];
    const unsigned shift = v % 64;
    if (!trackMagnitudes && (word >> shift & 0xFu) == 0xFu) continue;
    const float* p = d + std::size_t{v} * 3;
    const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4), c = _mm_loadu_ps(p + 8);
    word |= std::uint64_t{countingVertices(a, b, c)} << shift;
    if (trackMagnitudes) {
      peak[0] = _mm_max_ps(_mm_andnot_ps(sign, a), peak[0]);
      peak[1] = _mm_max_ps(_mm_andnot_ps(sign, b), peak[1]);
      peak[2] = _mm_max_ps(_mm_andnot_ps(sign, c), peak[2]);
    }
  }
  alignas(16) float lanes[12];
  for (int k = 0; k < 3; ++k) _mm_store_ps(lanes + 4 * k, peak[k]);
  for (int i = 0; i < 12; ++i) largest[i % 3] = std::max(largest[i % 3], lanes[i]);
  scanVertices(d, v, vertexCount, trackMagnitudes, words, largest);
}

// With magnitudes, on AVX2: each plane is read once from start to end, eight
// vertices (24 floats, three vectors) at a time. Per group of eight the 24 bits of
// the components that count are gathered over every plane, and turned into vertex
// flags once at the end rather than per plane.

// Eight floats: their magnitudes raise the peak (NaN left out); returns the bits of
// those that count (above the threshold, or NaN).
[[gnu::target("avx2")]] inline std::uint32_t takeMagnitudes(const float* from, __m256& peak) {
  const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_loadu_ps(from));
  peak = _mm256_max_ps(magnitude, peak);
  return std::uint32_t(_mm256_movemask_ps(_mm256_cmp_ps(magnitude, _mm256_set1_ps(kNegligible), _CMP_NLE_UQ)));
}

// Per group of eight vertices, a 32-bit word in the caller's scratch of any alignment.
inline std::uint32_t loadCountingWord(const std::byte* counting, std::uint32_t group) {
  std::uint32_t word;
  std::memcpy(&word, counting + std::size_t{group} * 4, 4);
  return word;
}

inline void storeCountingWord(std::byte* counting, std::uint32_t group, std::uint32_t word) {
  std::memcpy(counting + std::size_t{group} * 4, &word, 4);
}

[[gnu::target("avx2")]] void scanWithMagnitudesAvx2(const MorphDeltas& deltas, std::uint32_t vertexCount,
                                                     std::byte* counting, std::uint64_t* words,
                                                     float largest[3][3]) {
  __m256 peak[3][3];  // [attribute][vector of 24 floats]: lane i of vector k is component (8k + i) % 3
  for (auto& attribute : peak) std::fill(std::begin(attribute), std::end(attribute), _mm256_setzero_ps());
  const std::uint32_t groups = vertexCount / 8;
  // Per group, bit i: float i of its 24 counts.
  std::memset(counting, 0, affectedScanScratchBytes(vertexCount));
  for (std::uint32_t t = 0; t < deltas.targetCount; ++t) {
    for (std::uint32_t a = 0; a < deltas.attributeCount; ++a) {
      const float* d = deltas.attributes[a][t];
      if (!d) continue;
      __m256 p0 = peak[a][0], p1 = peak[a][1], p2 = peak[a][2];  // held in registers over the plane
      for (std::uint32_t g = 0; g < groups; ++g, d += 24) {
        prefetchAhead(d);
        prefetchAhead(d + 16);
        storeCountingWord(counting, g,
                          loadCountingWord(counting, g) | takeMagnitudes(d, p0) | takeMagnitudes(d + 8, p1) << 8 |
                              takeMagnitudes(d + 16, p2) << 16);
      }
      peak[a][0] = p0;
      peak[a][1] = p1;
      peak[a][2] = p2;
    }
  }
  for (std::uint32_t g = 0; g < groups; ++g) {
    const std::uint32_t word = loadCountingWord(counting, g);
    const std::uint32_t any = word | word >> 1 | word >> 2;
    std::uint32_t vertices = 0;
    for (int i = 0; i < 8; ++i) vertices |= (any >> (3 * i) & 1u) << i;
    words[g / 8] |= std::uint64_t{vertices} << (g % 8 * 8);
  }
  for (std::uint32_t a = 0; a < deltas.attributeCount; ++a) {
    alignas(32) float lanes[24];
    for (int k = 0; k < 3; ++k) _mm256_store_ps(lanes + 8 * k, peak[a][k]);
    for (int i = 0; i < 24; ++i) largest[a][i % 3] = std::max(largest[a][i % 3], lanes[i]);
  }
  for (std::uint32_t t = 0; t < deltas.targetCount; ++t) {
    for (std::uint32_t a = 0; a < deltas.attributeCount; ++a) {
      if (const float* d = deltas.attributes[a][t]) scanVertices(d, groups * 8, vertexCount, true, words, largest[a]);
    }
  }
}

}  // namespace

void scanAffectedVertices(const MorphDeltas& deltas, std::uint32_t vertexCount, bool trackMagnitudes,
                          std::byte* scratch, AffectedVertices& out) {
  out.flags.reset();
  for (auto& attribute : out.largest) std::fill(std::begin(attribute), std::end(attribute), 0.0f);

  std::uint64_t words[kWords] = {};
  if (trackMagnitudes && scratch && platform::cpuFeatures().avx2) {
    scanWithMagnitudesAvx2(deltas, vertexCount, scratch, words, out.largest);
  } else {
    for (std::uint32_t t = 0; t < deltas.targetCount; ++t) {
      for (std::uint32_t a = 0; a < deltas.attributeCount; ++a) {
        if (const float* d = deltas.attributes[a][t]) scanPlane(d, vertexCount, trackMagnitudes, words, out.largest[a]);
      }
    }
  }
  out.first = vertexCount;
  out.last = 0;
  for (std::uint32_t w = 0; w < kWords; ++w) {
    for (std::uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
      const std::uint32_t v = w * 64 + static_cast<std::uint32_t>(__builtin_ctzll(bits));
      out.flags.set(v);
      out.first = std::min(out.first, v);
      out.last = std::max(out.last, v);
    }
  }
  if (out.first > out.last) out.first = out.last = 0;
}

void flooredRange(const float largest[3], float range[3]) {
  for (int c = 0; c < 3; ++c) range[c] = std::max(largest[c], kNegligible);
}

}  // namespace KYX::GpuSkinning
