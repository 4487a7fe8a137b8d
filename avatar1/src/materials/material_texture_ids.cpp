/*
 * Adds a material's texture ids to the caller's set without clearing it, so one set can gather
 * several materials and a shared texture appears once.
 */
#include "materials/material_texture_ids.h"

#include <algorithm>

namespace kyxavatar {
namespace {

void addIfSet(std::set<std::uint64_t>& ids, std::uint64_t id) {
  if (id != 0) ids.insert(id);
}

}  // namespace

void CollectMaterialTextureIds(const AvatarMaterialData& material, std::set<std::uint64_t>& ids) {
  for (std::uint64_t id : {material.alphaMaskTextureID, material.normalMapTextureID, material.parallaxMapTextureID,
                           material.roughnessMapTextureID})
    addIfSet(ids, id);
  // The count is clamped to the array size before it is used as an index bound, whatever the
  // record says.
  const std::uint32_t layers = std::min<std::uint32_t>(material.layerCount, AVATAR_MAX_MATERIAL_LAYERS);
  // A color layer is skipped even when its sampleTexture is set.
  for (std::uint32_t i = 0; i < layers; ++i)
    if (material.layers[i].sampleMode != AvatarMaterialLayerSampleMode_Color) ids.insert(material.layers[i].sampleTexture);
}

void CollectPBSMaterialTextureIds(const AvatarPBSMaterialData& material, std::set<std::uint64_t>& ids) {
  for (std::uint64_t id : {material.albedoTextureID, material.metallicnessTextureID, material.normalTextureID,
                           material.heightTextureID, material.occlusionTextureID, material.emissionTextureID,
                           material.detailMaskTextureID, material.detailAlbedoTextureID, material.detailNormalTextureID})
    addIfSet(ids, id);
}

}  // namespace kyxavatar
