#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace kyxa {
struct MeshData;
}

namespace kyxa::math {

// The running sum of a mesh's triangle areas normalised to 1, from which a
// triangle is drawn with probability proportional to its area, and the total area.
class AreaTable {
 public:
  // False, with the table unchanged, when memory is short.
  bool build(const MeshData& mesh, std::uint32_t version);

  const AlignedArray<float>& fractions() const { return fractions_; }
  float totalArea() const { return totalArea_; }
  std::uint32_t version() const { return version_; }

 private:
  AlignedArray<float> fractions_;
  float totalArea_ = 0;
  std::uint32_t version_ = 0;
};

}  // namespace kyxa::math
