#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "assets/asset_result.h"
#include "assets/item.h"

namespace asset {

using Matrix4 = std::array<float, 16>;  // column-major

// The joints of a skin (document node indices) with their inverse bind matrices.
class SkinItem : public Item {
 public:
  using Item::Item;

  // Writes one 68-byte record per joint: node index, then the inverse bind matrix
  // in the client's axes.
  virtual AssetResult copyJoints(void* destination, std::uint32_t destinationSize) const = 0;

  const std::vector<std::int32_t>& joints() const { return joints_; }
  const std::vector<Matrix4>& inverseBindMatrices() const { return inverseBindMatrices_; }
  std::int32_t skeleton() const { return skeleton_; }

 protected:
  std::vector<Matrix4> inverseBindMatrices_;
  std::vector<std::int32_t> joints_;
  std::int32_t skeleton_ = 0;
};

}  // namespace asset
