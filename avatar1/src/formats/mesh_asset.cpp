#include "formats/mesh_asset.h"

#include <memory>

#include "core/log_message.h"
#include "formats/byte_reader.h"
#include "formats/skeleton_reader.h"

namespace kyxavatar {
namespace {

constexpr std::uint32_t kBlendShapeVersion = 2;

// The version-2 section: blend shapes, then the submesh ends.
bool readBlendShapesAndSubmeshes(ByteReader& reader, std::uint32_t vertexCount, std::uint32_t& blendShapeCount,
                                 const AvatarBlendShapeVertex*& vertices, const char** names,
                                 std::vector<std::uint32_t>& lastIndices) {
  if (!reader.u32(blendShapeCount)) {
    LogMessage(kLogWarning, kUnitMeshAsset, "[Mesh Load] - Failed to parse blendshape count from mesh buffer");
    return false;
  }
  if (blendShapeCount > AVATAR_MAX_BLEND_SHAPES) {
    LogMessage(kLogWarning, kUnitMeshAsset, "[Mesh Load] - Failed on too many blendshapes: %d - MAX: %d",
               static_cast<int>(blendShapeCount), AVATAR_MAX_BLEND_SHAPES);
    return false;
  }
  const std::uint8_t* block =
      reader.array(static_cast<std::uint64_t>(vertexCount) * blendShapeCount, sizeof(AvatarBlendShapeVertex));
  if (block == nullptr) {
    LogMessage(kLogWarning, kUnitMeshAsset, "[Mesh Load] - Failed to parse blendshape verticies from mesh buffer");
    return false;
  }
  vertices = blendShapeCount == 0 ? nullptr : reinterpret_cast<const AvatarBlendShapeVertex*>(block);
  for (std::uint32_t shape = 0; shape < blendShapeCount; ++shape) {
    names[shape] = reader.text();
    if (names[shape] == nullptr) {
      LogMessage(kLogWarning, kUnitMeshAsset, "[Mesh Load] - Failed to parse blendshape name from mesh buffer");
      return false;
    }
  }
  std::uint32_t submeshCount;
  if (!reader.u32(submeshCount)) {
    LogMessage(kLogWarning, kUnitMeshAsset, "[Mesh Load] - Failed to parse total submesh count from mesh buffer");
    return false;
  }
  const std::uint8_t* ends = reader.array(submeshCount, sizeof(std::uint32_t));
  if (ends == nullptr) {
    LogMessage(kLogWarning, kUnitMeshAsset, "[Mesh Load] - Failed to parse submesh offsets from mesh buffer");
    return false;
  }
  lastIndices.resize(submeshCount);
  // No submesh ends: an empty vector has no storage to copy into.
  if (submeshCount > 0) std::memcpy(lastIndices.data(), ends, submeshCount * sizeof(std::uint32_t));
  return true;
}

}  // namespace

AvatarMeshAsset* ParseMeshAsset(ByteBuffer&& file, std::int32_t levelOfDetail) {
  auto asset = std::make_unique<AvatarMeshAsset>();
  asset->file_ = std::move(file);
  ByteReader reader(asset->file_);
  AvatarMeshData& data = asset->data_;
  std::uint32_t version;
  if (!reader.u32(version) || version > kBlendShapeVersion) return nullptr;
  const std::uint8_t* vertices;
  const std::uint8_t* indices;
  if (!reader.u32(data.vertexCount) || !(vertices = reader.array(data.vertexCount, sizeof(AvatarMeshVertex))) ||
      !reader.u32(data.indexCount) || !(indices = reader.array(data.indexCount, sizeof(std::uint16_t))) ||
      !ReadSkeleton(reader, data.bindPose))
    return nullptr;
  data.vertexBuffer = reinterpret_cast<const AvatarMeshVertex*>(vertices);
  data.indexBuffer = reinterpret_cast<const std::uint16_t*>(indices);
  if (version == kBlendShapeVersion) {
    if (!readBlendShapesAndSubmeshes(reader, data.vertexCount, asset->blendShapeCount_, asset->blendShapeVertices_,
                                     asset->blendShapeNames_.data(), asset->submeshLastIndices_))
      return nullptr;
    asset->submeshCount_ = static_cast<std::uint32_t>(asset->submeshLastIndices_.size());
  } else {
    asset->submeshCount_ = 1;
  }
  asset->levelOfDetail_ = levelOfDetail;
  return asset.release();
}

std::uint32_t AvatarMeshAsset::submeshLastIndex(std::uint32_t index) const {
  return index < submeshLastIndices_.size() ? submeshLastIndices_[index] : data_.indexCount;
}

const char* AvatarMeshAsset::blendShapeName(std::uint32_t index) const {
  return blendShapeNames_[index < blendShapeCount_ ? index : 0];
}

}  // namespace kyxavatar
