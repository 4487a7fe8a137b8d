/*
 * Turns JSON answers of the web service into material assets. The overloads that take bytes parse
 * the text, pass the tree to the overload that takes JSON, and free the tree on return. That
 * overload picks the member for the level of detail, starts from the default record and overwrites
 * it key by key, so a malformed value costs one field and not the material. Texture keys go
 * through one helper, which hands the file keys and the level to the asset reference reader.
 */
#include "materials/graph_material.h"

#include <jansson.h>

#include <algorithm>
#include <memory>
#include <string>

#include "archive/file_keys.h"
#include "assets/avatar_asset.h"
#include "materials/json_values.h"
#include "materials/material_defaults.h"
#include "records/asset_reference.h"
#include "web/level_of_detail.h"

namespace kyxavatar {
namespace {

using Json = std::unique_ptr<json_t, decltype(&json_decref)>;

// Text that is not valid JSON gives an empty pointer, for which the deleter does not run;
// otherwise the tree is released through json_decref.
Json parse(std::span<const std::uint8_t> bytes) {
  json_error_t error;
  return Json(json_loadb(reinterpret_cast<const char*>(bytes.data()), bytes.size(), 0, &error), &json_decref);
}

// A missing key or an unknown word reads as 0, the same code as NONE.
std::int32_t maskType(const json_t* object, const char* key) {
  return ReadEnumWord(object, key,
                      {{"NONE", 0}, {"POSITIONAL", 1}, {"VIEW_REFLECTION", 2}, {"FRESNEL", 3}, {"PULSE", 4}});
}

std::uint64_t texture(const json_t* object, const char* key, std::int32_t levelOfDetail) {
  return ReadAssetReference(object, key, GetFileIdKey(), GetFileUriKey(), levelOfDetail, 0);
}

AvatarMaterialLayer readLayer(const json_t* object, std::int32_t levelOfDetail) {
  AvatarMaterialLayer layer = DefaultMaterialLayer();
  layer.blendMode = static_cast<AvatarMaterialLayerBlendMode>(
      ReadEnumWord(object, "blend_mode", {{"ADD", 0}, {"MULTIPLY", 1}}));
  // ReadEnumWord returns the first word that the text begins with, so TEXTURE_SINGLE_CHANNEL has
  // to stand before TEXTURE. The other way round, "TEXTURE_SINGLE_CHANNEL" would match TEXTURE and
  // give 1 instead of 2.
  layer.sampleMode = static_cast<AvatarMaterialLayerSampleMode>(ReadEnumWord(
      object, "sample_mode",
      {{"COLOR", 0}, {"TEXTURE_SINGLE_CHANNEL", 2}, {"TEXTURE", 1}, {"PARALLAX", 3}, {"RDSM", 4}}));
  layer.maskType = static_cast<AvatarMaterialMaskType>(maskType(object, "mask_type"));
  layer.sampleTexture = texture(object, "sample_texture", levelOfDetail);
  layer.sampleScaleOffset = ReadVectorObject(object, "sample_scale_offset", kUnitScaleOffset);
  layer.layerColor = ReadVectorObject(object, "color", kGrey);
  layer.sampleParameters = ReadVectorObject(object, "sample_parameters", kZero);
  layer.maskParameters = ReadVectorObject(object, "mask_parameters", kZero);
  layer.maskAxis = ReadVectorObject(object, "mask_axis", kUpAxis);
  return layer;
}

}  // namespace

AvatarMaterial* ParseGraphMaterial(const json_t* answer, std::int32_t levelOfDetail) {
  // Looking up a key in null or in a value that is not an object gives null in jansson, so the
  // three lookups can be chained and checked once below.
  const json_t* material = json_object_get(answer, LevelOfDetailName(levelOfDetail));
  const json_t* layers = json_object_get(material, "layers");
  const json_t* list = json_object_get(layers, "data");
  if (!json_is_object(material) || !json_is_object(layers) || !json_is_array(list)) return nullptr;
  AvatarMaterialData data = DefaultMaterialData();
  data.baseColor = ReadVectorObject(material, "base_color", kGrey);
  data.baseMaskType = static_cast<AvatarMaterialMaskType>(maskType(material, "base_mask_type"));
  data.baseMaskParameters = ReadVectorObject(material, "base_mask_parameters", kZero);
  data.baseMaskAxis = ReadVectorObject(material, "base_mask_axis", kUpAxis);
  data.alphaMaskTextureID = texture(material, "alpha_mask_texture", levelOfDetail);
  data.normalMapTextureID = texture(material, "normal_map_texture", levelOfDetail);
  data.parallaxMapTextureID = texture(material, "parallax_map_texture", levelOfDetail);
  data.roughnessMapTextureID = texture(material, "roughness_map_texture", levelOfDetail);
  data.alphaMaskScaleOffset = ReadVectorObject(material, "alpha_mask_scale_offset", kUnitScaleOffset);
  data.normalMapScaleOffset = ReadVectorObject(material, "normal_map_scale_offset", kUnitScaleOffset);
  data.parallaxMapScaleOffset = ReadVectorObject(material, "parallax_map_scale_offset", kUnitScaleOffset);
  data.roughnessMapScaleOffset = ReadVectorObject(material, "roughness_map_scale_offset", kUnitScaleOffset);
  // A record holds eight layers; further ones are dropped.
  data.layerCount = static_cast<std::uint32_t>(std::min<std::size_t>(json_array_size(list), AVATAR_MAX_MATERIAL_LAYERS));
  // Array order becomes layer order, and entries from layerCount on keep the zeros of the default
  // record.
  for (std::uint32_t i = 0; i < data.layerCount; ++i) data.layers[i] = readLayer(json_array_get(list, i), levelOfDetail);
  return new AvatarMaterial(data);
}

// The record holds numbers and ids, nothing that points into the JSON tree, so the tree can be
// freed when answer goes out of scope.
AvatarMaterial* ParseGraphMaterial(std::span<const std::uint8_t> bytes, std::int32_t levelOfDetail) {
  Json answer = parse(bytes);
  return answer ? ParseGraphMaterial(answer.get(), levelOfDetail) : nullptr;
}

AvatarPBRMaterial* ParsePBSMaterial(const json_t* answer, std::int32_t levelOfDetail) {
  if (!json_is_object(answer)) return nullptr;
  const json_t* material = json_object_get(answer, LevelOfDetailName(levelOfDetail));
  // Only an absent member falls back to the answer itself. A member that exists but is, say, a
  // string or a JSON null is not replaced, and the next check refuses it.
  if (material == nullptr) material = answer;
  if (!json_is_object(material)) return nullptr;
  AvatarPBSMaterialData data = DefaultPBSMaterialData();
  data.baseColor = ReadVectorObject(material, "base_color", kGrey);
  data.albedoTextureID = texture(material, "albedo_texture", levelOfDetail);
  data.metallicnessTextureID = texture(material, "metallicness_texture", levelOfDetail);
  data.normalTextureID = texture(material, "normal_texture", levelOfDetail);
  data.heightTextureID = texture(material, "height_texture", levelOfDetail);
  data.occlusionTextureID = texture(material, "occlusion_texture", levelOfDetail);
  data.emissionTextureID = texture(material, "emission_texture", levelOfDetail);
  data.detailMaskTextureID = texture(material, "detail_mask_texture", levelOfDetail);
  data.detailAlbedoTextureID = texture(material, "detail_albedo_texture", levelOfDetail);
  data.detailNormalTextureID = texture(material, "detail_normal_texture", levelOfDetail);
  data.albedoMultiplier = ReadVectorObject(material, "albedo_multiplier", kOne);
  data.emissionMultiplier = ReadVectorObject(material, "emission_multiplier", kOne);
  // Only a JSON real counts here: 0.5 is read, while an integer such as 2 leaves 1.0.
  data.glossinessScale = ReadReal(material, "glossiness_scale", 1.0f);
  return new AvatarPBRMaterial(data);
}

AvatarPBRMaterial* ParsePBSMaterial(std::span<const std::uint8_t> bytes, std::int32_t levelOfDetail) {
  Json answer = parse(bytes);
  return answer ? ParsePBSMaterial(answer.get(), levelOfDetail) : nullptr;
}

}  // namespace kyxavatar
