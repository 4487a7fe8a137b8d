#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assets/asset_result.h"
#include "assets/item.h"

namespace asset {

// The morph targets of one primitive: names, and per target its position, normal
// and tangent deltas, copied three floats per vertex.
class MorphTargetBufferItem : public Item {
 public:
  using Item::Item;

  virtual AssetResult copyPositionDeltas(std::int32_t target, float* destination, std::uint32_t size,
                                         std::uint32_t stride) const = 0;
  virtual AssetResult copyNormalDeltas(std::int32_t target, float* destination, std::uint32_t size,
                                       std::uint32_t stride) const = 0;
  virtual AssetResult copyTangentDeltas(std::int32_t target, float* destination, std::uint32_t size,
                                        std::uint32_t stride) const = 0;

  AssetResult findMorphTargetByName(const char* name, std::int32_t& index) const;
  AssetResult getMorphTargetName(std::uint32_t index, std::size_t bufferSize, char* buffer) const;
  std::uint32_t targetCount() const { return static_cast<std::uint32_t>(targetNames_.size()); }

 protected:
  // Attribute kinds of the delta bit lists.
  enum Delta { Position = 0, Normal = 1, Tangent = 2 };

  std::vector<std::string> targetNames_;
  std::map<std::string, std::int32_t> nameIndex_;
  std::vector<bool> hasDeltas_[3];
  std::int32_t vertexCount_ = 0;
};

}  // namespace asset
