#include "materials/fallback_materials.h"

#include "archive/builtin_archive.h"

namespace kyxavatar {
namespace {

constexpr std::uint64_t kBodyAlbedo = 3862812059531715486ull;
constexpr std::uint64_t kPartAlbedo = 7753749863851549455ull;
constexpr std::uint64_t kMetallicness = 15909116140508069341ull;
constexpr std::uint64_t kNormal = 6390663859787907786ull;
constexpr float kGlossiness = 0.277f;

std::array<AvatarPBSMaterialData, kFallbackMaterialCount> blackMaterials() {
  // Value initialisation zeroes the base color and the texture ids, so only the multipliers need
  // setting.
  std::array<AvatarPBSMaterialData, kFallbackMaterialCount> materials{};
  for (AvatarPBSMaterialData& material : materials) {
    material.albedoMultiplier = {1, 1, 1, 1};
    material.emissionMultiplier = {1, 1, 1, 1};
  }
  return materials;
}

void setTextures(AvatarPBSMaterialData& material, std::uint64_t albedo, std::uint64_t metallicness,
                 std::uint64_t normal, float glossiness) {
  material.albedoTextureID = albedo;
  material.metallicnessTextureID = metallicness;
  material.normalTextureID = normal;
  material.glossinessScale = glossiness;
}

}  // namespace

std::array<AvatarPBSMaterialData, kFallbackMaterialCount>& FallbackPBSMaterials() {
  static std::array<AvatarPBSMaterialData, kFallbackMaterialCount> materials = blackMaterials();
  return materials;
}

void InitFallbackMaterialTextures() {
  auto& materials = FallbackPBSMaterials();
  // The loop gives each slot the shared part textures, and the two body slots are then
  // overwritten, so it has to run first.
  for (AvatarPBSMaterialData& material : materials) setTextures(material, kPartAlbedo, kMetallicness, kNormal, kGlossiness);
  setTextures(materials[kFallbackBody], kBodyAlbedo, kMetallicness, kNormal, kGlossiness);
  setTextures(materials[kFallbackExpressiveBody], FindBuiltinAssetId("Builtins/Textures/expressive_fallback_albedo.tex"),
              FindBuiltinAssetId("Builtins/Textures/expressive_fallback_roughness.tex"),
              FindBuiltinAssetId("Builtins/Textures/expressive_fallback_normal.tex"), 0.0f);
}

}  // namespace kyxavatar
