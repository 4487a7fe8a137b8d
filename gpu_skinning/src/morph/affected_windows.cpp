#include "morph/affected_windows.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <bit>

namespace KYX::GpuSkinning {
namespace {

constexpr std::uint32_t kWordsPerWindow = AffectedWindows::kWindow / 64;

// The list of a window whose every vertex is affected.
constexpr auto kEveryVertex = [] {
  std::array<std::uint16_t, AffectedWindows::kWindow> offsets{};
  for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i] = static_cast<std::uint16_t>(i);
  return offsets;
}();

// Per byte value, the positions of its set bits in ascending order, then zeros, and
// their count (the processor's bit count is not in the baseline instruction set).
struct BitPositions {
  std::array<std::array<std::uint8_t, 8>, 256> positions{};
  std::array<std::uint8_t, 256> counts{};
};

constexpr BitPositions kBitPositions = [] {
  BitPositions table;
  for (std::size_t byte = 0; byte < 256; ++byte) {
    for (std::uint8_t bit = 0; bit < 8; ++bit) {
      if ((byte >> bit) & 1) table.positions[byte][table.counts[byte]++] = bit;
    }
  }
  return table;
}();

}  // namespace

void AffectedWindows::flag(const std::uint32_t* meshVertToAffectedVert, std::uint64_t start, std::uint32_t count) {
  count_ = count;
  affected_ = 0;
  const std::uint32_t* map = meshVertToAffectedVert + start;
  for (std::uint32_t w = 0; w < (count + 63) / 64; ++w) {
    std::uint64_t word = 0;
    for (std::uint32_t b = 0, n = std::min<std::uint32_t>(64, count - w * 64); b < n; ++b) {
      word |= std::uint64_t{map[w * 64 + b] != KYX_GPU_SKINNING_UNAFFECTED_VERTEX} << b;
    }
    words_[w] = word;
    affected_ += static_cast<std::uint64_t>(std::popcount(word));
  }
}

const std::uint16_t* AffectedWindows::window(std::uint32_t w, std::size_t& count) {
  const std::uint32_t firstWord = w * kWordsPerWindow;
  const std::uint32_t vertices = std::min(kWindow, count_ - w * kWindow);
  const std::uint32_t words = (vertices + 63) / 64;
  bool every = true;
  for (std::uint32_t i = 0; i < words; ++i) {
    const std::uint32_t flags = std::min<std::uint32_t>(64, vertices - i * 64);
    every &= words_[firstWord + i] == (flags == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << flags) - 1);
  }
  count = every ? vertices : 0;
  if (every) return kEveryVertex.data();

  // Eight flags at a time: their offsets from the table, all eight stored, the
  // count moved past those of the set flags.
  const __m128i zero = _mm_setzero_si128();
  for (std::uint32_t i = 0; i < words; ++i) {
    const std::uint64_t word = words_[firstWord + i];
    for (std::uint32_t b = 0; b < 8; ++b) {
      const auto byte = static_cast<std::uint8_t>(word >> (8 * b));
      const auto* bits = reinterpret_cast<const __m128i*>(kBitPositions.positions[byte].data());
      const __m128i first = _mm_set1_epi16(static_cast<short>(i * 64 + b * 8));
      const __m128i offsets = _mm_add_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(bits), zero), first);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(list_ + count), offsets);
      count += kBitPositions.counts[byte];
    }
  }
  return list_;
}

}  // namespace KYX::GpuSkinning
