/*
 * Wraps the buffers of a finished mesh combine as a mesh asset. The constructor takes over the
 * parts and fills data_ with raw pointers into them, so those pointers hold only while the vectors
 * and strings in parts_ stay unchanged.
 */
#include "assets/avatar_asset.h"

namespace kyxavatar {

AvatarCombinedMeshAsset::AvatarCombinedMeshAsset(CombinedMeshParts parts, ::Avatar* avatar)
    : AvatarMeshAssetBase(AvatarAssetType_CombinedMesh), parts_(std::move(parts)), avatar_(avatar) {
  const std::size_t vertexCount = parts_.vertices.size();
  // The vertices of all blend shapes share one array with vertexCount entries per shape, so 3000
  // entries over 1000 vertices make 3 shapes. The zero test avoids a division by zero.
  blendShapeCount_ = vertexCount == 0 ? 0 : static_cast<std::uint32_t>(parts_.blendShapeVertices.size() / vertexCount);
  blendShapeVertices_ = parts_.blendShapeVertices.empty() ? nullptr : parts_.blendShapeVertices.data();
  for (std::size_t i = 0; i < parts_.blendShapeNames.size() && i < blendShapeNames_.size(); ++i)
    blendShapeNames_[i] = parts_.blendShapeNames[i].c_str();
  submeshCount_ = parts_.submeshCount;
  submeshLastIndices_ = parts_.submeshLastIndices;
  data_.vertexCount = static_cast<std::uint32_t>(vertexCount);
  data_.vertexBuffer = parts_.vertices.data();
  data_.indexCount = static_cast<std::uint32_t>(parts_.indices.size());
  data_.indexBuffer = parts_.indices.data();
  data_.bindPose = parts_.bindPose;
  for (std::uint32_t j = 0; j < AVATAR_MAX_JOINTS; ++j)
    data_.bindPose.jointNames[j] = j < parts_.jointNames.size() ? parts_.jointNames[j].c_str() : nullptr;
}

// An index past the submeshes yields the total index count, which is the end of the buffer.
std::uint32_t AvatarCombinedMeshAsset::submeshLastIndex(std::uint32_t index) const {
  if (index < submeshCount_ && index < submeshLastIndices_.size()) return submeshLastIndices_[index];
  return data_.indexCount;
}

const char* AvatarCombinedMeshAsset::blendShapeName(std::uint32_t index) const {
  if (index < parts_.blendShapeNames.size()) return parts_.blendShapeNames[index].c_str();
  return "Bad Index";
}

}  // namespace kyxavatar
