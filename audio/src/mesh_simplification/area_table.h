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
  // Names the mesh version the table stands for, when a table built apart is taken over.
  void setVersion(std::uint32_t version) { version_ = version; }

 private:
  AlignedArray<float> fractions_;
  float totalArea_ = 0;
  std::uint32_t version_ = 0;
};

}  // namespace kyxa::math
