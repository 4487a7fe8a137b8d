#include "assets/asset_load_handler.h"
#include "assets/avatar_asset.h"
#include "kyxAvatar.h"
#include "records/asset_file_tables.h"

namespace {

using kyxavatar::AvatarCombinedMeshAsset;
using kyxavatar::AvatarMeshAsset;
using kyxavatar::AvatarMeshAssetBase;

const kyxavatar::AvatarAsset* cast(const AvatarAsset* asset) {
  return reinterpret_cast<const kyxavatar::AvatarAsset*>(asset);
}

// The asset as the class of its type, or null for another type.
template <class Class, AvatarAssetType type>
const Class* as(const AvatarAsset* asset) {
  const kyxavatar::AvatarAsset* base = cast(asset);
  return base->type() == type ? static_cast<const Class*>(base) : nullptr;
}

const AvatarMeshAssetBase* asMesh(const AvatarAsset* asset) {
  const kyxavatar::AvatarAsset* base = cast(asset);
  const AvatarAssetType type = base->type();
  return type == AvatarAssetType_Mesh || type == AvatarAssetType_CombinedMesh
             ? static_cast<const AvatarMeshAssetBase*>(base)
             : nullptr;
}

}  // namespace

extern "C" {

KYX_AVATAR_API void kyxAvatarAsset_BeginLoading(uint64_t assetID) { kyxavatar::BeginLoadingAsset(assetID, 5); }

KYX_AVATAR_API void kyxAvatarAsset_BeginLoadingLOD(uint64_t assetID, int32_t levelOfDetail) {
  kyxavatar::BeginLoadingAsset(assetID, levelOfDetail);
}

KYX_AVATAR_API AvatarAssetType kyxAvatarAsset_GetType(const AvatarAsset* asset) {
  return asset == nullptr ? AvatarAssetType_Invalid : cast(asset)->type();
}

KYX_AVATAR_API const AvatarMeshData* kyxAvatarAsset_GetMeshData(const AvatarAsset* asset) {
  const auto* mesh = as<AvatarMeshAsset, AvatarAssetType_Mesh>(asset);
  return mesh ? &mesh->data() : nullptr;
}

KYX_AVATAR_API const AvatarCombinedMeshData* kyxAvatarAsset_GetCombinedMeshData(const AvatarAsset* asset) {
  const auto* mesh = as<AvatarCombinedMeshAsset, AvatarAssetType_CombinedMesh>(asset);
  return mesh ? &mesh->data() : nullptr;
}

KYX_AVATAR_API const uint64_t* kyxAvatarAsset_GetCombinedMeshIDs(const AvatarAsset* asset, uint32_t* count) {
  *count = 0;
  const auto* mesh = as<AvatarCombinedMeshAsset, AvatarAssetType_CombinedMesh>(asset);
  if (mesh == nullptr) return nullptr;
  *count = static_cast<uint32_t>(mesh->sourceMeshIds().size());
  return mesh->sourceMeshIds().data();
}

KYX_AVATAR_API Avatar* kyxAvatarAsset_GetAvatar(const AvatarAsset* asset) {
  const auto* mesh = as<AvatarCombinedMeshAsset, AvatarAssetType_CombinedMesh>(asset);
  return mesh ? mesh->avatar() : nullptr;
}

KYX_AVATAR_API const AvatarTextureData* kyxAvatarAsset_GetTextureData(const AvatarAsset* asset) {
  const auto* texture = as<kyxavatar::AvatarTextureAsset, AvatarAssetType_Texture>(asset);
  return texture ? &texture->data() : nullptr;
}

KYX_AVATAR_API const AvatarMaterialData* kyxAvatarAsset_GetMaterialData(const AvatarAsset* asset) {
  const auto* material = as<kyxavatar::AvatarMaterial, AvatarAssetType_Material>(asset);
  return material ? &material->data() : nullptr;
}

KYX_AVATAR_API const AvatarPBSMaterialData* kyxAvatarAsset_GetPBSMaterialData(const AvatarAsset* asset) {
  const auto* material = as<kyxavatar::AvatarPBRMaterial, AvatarAssetType_PBSMaterial>(asset);
  return material ? &material->data() : nullptr;
}

KYX_AVATAR_API uint32_t kyxAvatarAsset_GetMeshBlendShapeCount(const AvatarAsset* asset) {
  const AvatarMeshAssetBase* mesh = asMesh(asset);
  return mesh ? mesh->blendShapeCount() : 0;
}

KYX_AVATAR_API const char* kyxAvatarAsset_GetMeshBlendShapeName(const AvatarAsset* asset, uint32_t index) {
  const AvatarMeshAssetBase* mesh = asMesh(asset);
  return mesh ? mesh->blendShapeName(index) : nullptr;
}

KYX_AVATAR_API const AvatarBlendShapeVertex* kyxAvatarAsset_GetMeshBlendShapeVertices(const AvatarAsset* asset) {
  const AvatarMeshAssetBase* mesh = asMesh(asset);
  return mesh ? mesh->blendShapeVertices() : nullptr;
}

KYX_AVATAR_API uint32_t kyxAvatarAsset_GetSubmeshCount(const AvatarAsset* asset) {
  const AvatarMeshAssetBase* mesh = asMesh(asset);
  return mesh ? mesh->submeshCount() : 0;
}

KYX_AVATAR_API uint32_t kyxAvatarAsset_GetSubmeshLastIndex(const AvatarAsset* asset, uint32_t index) {
  const AvatarMeshAssetBase* mesh = asMesh(asset);
  return mesh ? mesh->submeshLastIndex(index) : 0;
}

KYX_AVATAR_API int32_t kyxAvatarAsset_GetMeshLevelOfDetail(const AvatarAsset* asset) {
  const auto* mesh = as<AvatarMeshAsset, AvatarAssetType_Mesh>(asset);
  return mesh ? mesh->levelOfDetail() : 5;
}

KYX_AVATAR_API void kyxAvatarAsset_PopulateAssetData(uint64_t assetID, uint64_t fileID, int32_t levelOfDetail,
                                                     const char* location) {
  kyxavatar::RecordAssetFile(assetID, fileID, location != nullptr ? location : "", levelOfDetail);
}

}  // extern "C"
