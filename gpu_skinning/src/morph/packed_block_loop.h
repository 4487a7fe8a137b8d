#pragma once

#include <cstddef>

#include "morph/delta_loads.h"
#include "morph/repack_lanes.h"

namespace KYX::GpuSkinning {

// The block loop of the vector packers, one template for every vector width. Each
// packer file includes this header after all its other headers (so that no other
// code is built for the wider instructions), inside its `#pragma GCC target`
// region, and instantiates it with its own Lanes (a type of that file only):
// - kWidth, the words of a block; Mask, the lanes to repack; Floats; Constants;
// - constants(scale): the constants of a run;
// - vertices(const Index*): a block's vertex indices in a vector;
// - followEachOther(indices), loadRun(d, x, y, z): the components of a block of
//   consecutive vertices from their first delta d;
// - gather(deltas, vertices, indices, x, y, z, repack): those of any vertices;
// - pack(x, y, z, constants, repack): the words, the lanes to repack added to repack;
// - store(out, stride, words).

// Packs and stores the blocks from word i on, up to and including the first block
// with lanes to repack (marked in `repack`). Returns that block's start, or the end
// of the whole blocks. No call inside, so the constants stay in registers.
template <class Lanes, class Index>
std::size_t packBlocks(std::byte* out, std::size_t stride, const typename Lanes::Constants& constants,
                       const float* deltas, const Index* vertices, std::size_t i, std::size_t count,
                       typename Lanes::Mask& repack) {
  constexpr std::size_t kRunLines = (Lanes::kWidth * 3 + 15) / 16;  // cache lines of a block's deltas
  for (; i + Lanes::kWidth <= count; i += Lanes::kWidth) {
    repack = 0;
    const auto indices = Lanes::vertices(vertices + i);
    typename Lanes::Floats x, y, z;
    if (Lanes::followEachOther(indices)) {
      const float* d = deltas + std::size_t{vertices[i]} * 3;
      for (std::size_t line = 0; line < kRunLines; ++line) prefetchAhead(d + 16 * line);
      Lanes::loadRun(d, x, y, z);
    } else {
      Lanes::gather(deltas, vertices + i, indices, x, y, z, repack);
    }
    Lanes::store(out + i * stride, stride, Lanes::pack(x, y, z, constants, repack));
    if (repack != 0) break;
  }
  return i;
}

// The whole blocks of a run; returns how many words they hold.
template <class Lanes, class Index>
std::size_t writeBlocks(std::byte* out, std::size_t stride, const float scale[3], const float* deltas,
                        const Index* vertices, std::size_t count) {
  const typename Lanes::Constants constants = Lanes::constants(scale);
  auto blocks = [&](std::size_t i, typename Lanes::Mask& repack) {
    return packBlocks<Lanes>(out, stride, constants, deltas, vertices, i, count, repack);
  };
  return packWholeBlocks<Lanes::kWidth, typename Lanes::Mask>(out, stride, scale, deltas, vertices, count, blocks);
}

}  // namespace KYX::GpuSkinning
