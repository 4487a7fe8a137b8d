#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_buffer.h"
#include "core/ref_count.h"
#include "kyxAvatar.h"

namespace kyxavatar {

// One loaded mesh, texture, pose or material. Records never change after the asset is
// made; the asset owns them and every buffer they point into.
class AvatarAsset : public AvatarRefCount {
 public:
  explicit AvatarAsset(AvatarAssetType type) : type_(type) {}
  AvatarAssetType type() const { return type_; }

 private:
  AvatarAssetType type_;
};


class AvatarMeshAssetBase : public AvatarAsset {
 public:
  using AvatarAsset::AvatarAsset;

  virtual std::uint32_t submeshLastIndex(std::uint32_t index) const = 0;
  virtual const char* blendShapeName(std::uint32_t index) const = 0;

  std::uint32_t blendShapeCount() const { return blendShapeCount_; }
  const AvatarBlendShapeVertex* blendShapeVertices() const { return blendShapeVertices_; }
  std::uint32_t submeshCount() const { return submeshCount_; }

 protected:
  std::uint32_t blendShapeCount_ = 0;
  const AvatarBlendShapeVertex* blendShapeVertices_ = nullptr;
  std::array<const char*, AVATAR_MAX_BLEND_SHAPES> blendShapeNames_{};
  std::uint32_t submeshCount_ = 0;
  std::vector<std::uint32_t> submeshLastIndices_;
};

// A mesh parsed from a ".mesh" file; its record points into the file buffer it keeps.
class AvatarMeshAsset final : public AvatarMeshAssetBase {
 public:
  AvatarMeshAsset() : AvatarMeshAssetBase(AvatarAssetType_Mesh) {}

  std::uint32_t submeshLastIndex(std::uint32_t index) const override;
  const char* blendShapeName(std::uint32_t index) const override;

  const AvatarMeshData& data() const { return data_; }
  std::int32_t levelOfDetail() const { return levelOfDetail_; }

 private:
  friend AvatarMeshAsset* ParseMeshAsset(ByteBuffer&& file, std::int32_t levelOfDetail);
  ByteBuffer file_;
  AvatarMeshData data_{};
  std::int32_t levelOfDetail_ = 5;
};

// What a body's mesh combination hands over to make a combined mesh asset.
struct CombinedMeshParts {
  std::vector<std::uint64_t> sourceMeshIds;
  std::vector<AvatarBlendShapeVertex> blendShapeVertices;
  std::vector<std::string> blendShapeNames;
  // The body mesh's submesh count (0 without a body); one or two last indices.
  std::uint32_t submeshCount = 0;
  std::vector<std::uint32_t> submeshLastIndices;
  std::vector<AvatarCombinedMeshVertex> vertices;
  std::vector<std::uint16_t> indices;
  // The names of the skeleton's joints; the asset points its bind pose at its own copy.
  std::vector<std::string> jointNames;
  AvatarSkinnedBindPose bindPose{};
};

class AvatarCombinedMeshAsset final : public AvatarMeshAssetBase {
 public:
  AvatarCombinedMeshAsset(CombinedMeshParts parts, ::Avatar* avatar);

  std::uint32_t submeshLastIndex(std::uint32_t index) const override;
  const char* blendShapeName(std::uint32_t index) const override;

  const AvatarCombinedMeshData& data() const { return data_; }
  const std::vector<std::uint64_t>& sourceMeshIds() const { return parts_.sourceMeshIds; }
  ::Avatar* avatar() const { return avatar_; }

 private:
  CombinedMeshParts parts_;
  AvatarCombinedMeshData data_{};
  ::Avatar* avatar_;
};

class AvatarPoseAsset final : public AvatarAsset {
 public:
  AvatarPoseAsset() : AvatarAsset(AvatarAssetType_Pose) {}
  const AvatarSkinnedBindPose& pose() const { return pose_; }

 private:
  friend AvatarPoseAsset* ParsePoseAsset(ByteBuffer&& file);
  ByteBuffer file_;
  AvatarSkinnedBindPose pose_{};
};

class AvatarTextureAsset final : public AvatarAsset {
 public:
  AvatarTextureAsset() : AvatarAsset(AvatarAssetType_Texture) {}
  const AvatarTextureData& data() const { return data_; }

 private:
  friend AvatarTextureAsset* ParseTextureAsset(ByteBuffer&& file);
  ByteBuffer file_;
  AvatarTextureData data_{};
};

class AvatarMaterial final : public AvatarAsset {
 public:
  explicit AvatarMaterial(const AvatarMaterialData& data) : AvatarAsset(AvatarAssetType_Material), data_(data) {}
  const AvatarMaterialData& data() const { return data_; }

 private:
  AvatarMaterialData data_;
};

class AvatarPBRMaterial final : public AvatarAsset {
 public:
  explicit AvatarPBRMaterial(const AvatarPBSMaterialData& data)
      : AvatarAsset(AvatarAssetType_PBSMaterial), data_(data) {}
  const AvatarPBSMaterialData& data() const { return data_; }

 private:
  AvatarPBSMaterialData data_;
};

}  // namespace kyxavatar
