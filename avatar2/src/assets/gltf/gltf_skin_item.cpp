/*
 * Builds a skin item from a glTF skin and writes its joints out as packed records. Creation
 * rejects joints that are not nodes and matrix counts that differ from the joint count, so copying
 * can index both arrays together. Matrices stay in document space in the item and are converted to
 * client space only as they are copied.
 */
#include "assets/gltf/gltf_skin_item.h"

#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "core/math/client_space.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"

namespace asset {
namespace {

// Four bytes of joint index followed by sixteen floats: 4 + 64 = 68.
constexpr std::size_t kJointRecordBytes = 68;
constexpr Matrix4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

std::shared_ptr<GltfSkinItem> GltfSkinItem::create(const gltf::Model& model, const tinygltf::Skin& skin,
                                                   std::uint32_t assetId) {
  KYX_NAMED_SCOPE("Assets: glTF skin load");
  auto item = std::make_shared<GltfSkinItem>(assetId, skin.name);
  // A skin without a skeleton root falls back to node 0.
  item->skeleton_ = skin.skeleton >= 0 ? skin.skeleton : 0;
  item->joints_.assign(skin.joints.begin(), skin.joints.end());
  for (std::int32_t joint : item->joints_) {
    if (joint < 0 || static_cast<std::size_t>(joint) >= model.document.nodes.size()) {
      KYX_LOG_AS(logger::Level::Error, "GltfSkinItem", "glTF load: skin joint %d is not a node.", joint);
      return nullptr;
    }
  }
  // A skin may omit its inverse bind matrices; each joint then keeps the identity.
  item->inverseBindMatrices_.assign(item->joints_.size(), kIdentity);
  if (skin.inverseBindMatrices < 0) return item;
  std::uint32_t count = 0;
  const std::uint8_t* data = nullptr;
  if (!model.inverseBindMatrixData(skin, count, data)) {
    KYX_LOG_AS(logger::Level::Error, "GltfSkinItem", "glTF load: could not get inverse bind matrices.");
    return nullptr;
  }
  if (count != item->joints_.size()) {
    KYX_LOG_AS(logger::Level::Error, "GltfSkinItem", "glTF load: skin data sizes are mismatched.");
    return nullptr;
  }
  if (count > 0) std::memcpy(item->inverseBindMatrices_.data(), data, std::size_t{count} * sizeof(Matrix4));
  return item;
}

AssetResult GltfSkinItem::copyJoints(void* destination, std::uint32_t destinationSize) const {
  const std::size_t needed = joints_.size() * kJointRecordBytes;
  if (destinationSize < needed) {
    KYX_LOG_AS(logger::Level::Error, "GltfSkinItem",
        "Buffer size: %d is smaller than: %zu", static_cast<int>(destinationSize), needed);
    return AssetResult::fail(AssetError::BufferTooSmall);
  }
  auto* out = static_cast<std::uint8_t*>(destination);
  for (std::size_t i = 0; i < joints_.size(); ++i, out += kJointRecordBytes) {
    std::memcpy(out, &joints_[i], 4);
    // The conversion works on a copy, so the stored matrix is unchanged and repeated calls start
    // from the same values.
    glm::mat4 matrix = glm::make_mat4(inverseBindMatrices_[i].data());
    math::client_space::convertMatrixIfNeeded(matrix);
    std::memcpy(out + 4, glm::value_ptr(matrix), 64);
  }
  return AssetResult::ok();
}

}  // namespace asset
