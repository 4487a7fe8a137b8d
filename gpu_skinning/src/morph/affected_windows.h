#pragma once

#include <cstddef>
#include <cstdint>

#include "morph/affected_vertices.h"

namespace KYX::GpuSkinning {

// The affected vertices of a stretch of a vertex map, read from the map once and
// then listed a window at a time, so that a texture is filled without allocating.
// About 16 KB: it lives on the encoder's stack.
class AffectedWindows {
 public:
  static constexpr std::uint32_t kStretch = kMaxMorphVertices;  // vertices flagged at a time
  static constexpr std::uint32_t kWindow = 4096;                 // vertices listed at a time

  // Takes vertices start to start + count - 1 (count 1 to kStretch) of the map;
  // those whose entry is not KYX_GPU_SKINNING_UNAFFECTED_VERTEX are affected.
  void flag(const std::uint32_t* meshVertToAffectedVert, std::uint64_t start, std::uint32_t count);

  std::uint32_t windowCount() const { return (count_ + kWindow - 1) / kWindow; }
  std::uint64_t affectedCount() const { return affected_; }

  // The affected vertices of window w (vertices w * kWindow onward of the stretch),
  // ascending, as offsets from the window's first vertex; count receives how many.
  // Valid until the next call.
  const std::uint16_t* window(std::uint32_t w, std::size_t& count);

 private:
  std::uint64_t words_[kStretch / 64];  // bit v % 64 of word v / 64: vertex v of the stretch
  std::uint32_t count_ = 0;
  std::uint64_t affected_ = 0;
  std::uint16_t list_[kWindow];
};

}  // namespace KYX::GpuSkinning
