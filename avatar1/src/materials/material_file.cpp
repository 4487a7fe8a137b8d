/*
 * Parses a layered material file in which vectors are arrays and modes are integers, unlike the
 * web answers with their objects and words. It starts from the default records and lets each read
 * overwrite a field only when the value fits. The JSON tree is owned by a plain pointer, so the
 * code after a successful parse runs to a single release at the end.
 */
#include "materials/material_file.h"

#include <jansson.h>

#include <algorithm>

#include "assets/avatar_asset.h"
#include "materials/json_values.h"
#include "materials/material_defaults.h"

namespace kyxavatar {
namespace {

// The texture id and the "_scale" and "_offset" pairs of one texture slot.
void readTextureSlot(const json_t* object, const char* key, const BuiltinAssetArchive& archive, std::uint64_t& id,
                     AvatarVector4f& scaleOffset) {
  id = ReadBuiltinTextureId(object, key, archive);
  const std::string name(key);
  // The pairs land in the two halves of one vector, through pointers to x and z that rely on the
  // members lying side by side. A scale of [2, 2] and an offset of [0.5, 0] give {2, 2, 0.5, 0};
  // if one is missing, its half keeps the default.
  ReadNumberArray(object, (name + "_scale").c_str(), &scaleOffset.x, 2);
  ReadNumberArray(object, (name + "_offset").c_str(), &scaleOffset.z, 2);
}

AvatarMaterialLayer readLayer(const json_t* object, const BuiltinAssetArchive& archive) {
  AvatarMaterialLayer layer = DefaultMaterialLayer();
  // An entry that is not an object still takes its place as a default layer, so the layers after
  // it keep their index.
  if (!json_is_object(object)) return layer;
  layer.blendMode = static_cast<AvatarMaterialLayerBlendMode>(ReadEnumInteger(object, "blendMode", 1));
  layer.sampleMode = static_cast<AvatarMaterialLayerSampleMode>(ReadEnumInteger(object, "sampleMode", 4));
  layer.maskType = static_cast<AvatarMaterialMaskType>(ReadEnumInteger(object, "maskType", 4));
  readTextureSlot(object, "surface", archive, layer.sampleTexture, layer.sampleScaleOffset);
  ReadNumberArray(object, "color", &layer.layerColor.x, 4);
  ReadNumberArray(object, "sampleParameters", &layer.sampleParameters.x, 4);
  ReadNumberArray(object, "maskParameters", &layer.maskParameters.x, 4);
  ReadNumberArray(object, "maskAxis", &layer.maskAxis.x, 4);
  return layer;
}

}  // namespace

AvatarMaterial* ParseMaterialFile(std::span<const std::uint8_t> bytes, const BuiltinAssetArchive& archive) {
  json_error_t error;
  json_t* root = json_loadb(reinterpret_cast<const char*>(bytes.data()), bytes.size(), 0, &error);
  if (root == nullptr) return nullptr;
  const json_t* layers = json_object_get(root, "layers");
  AvatarMaterial* material = nullptr;
  if (json_is_array(layers)) {
    AvatarMaterialData data = DefaultMaterialData();
    ReadNumberArray(root, "baseColor", &data.baseColor.x, 4);
    // Codes run from 0 to 4; a 5 or a string reads as 0.
    data.baseMaskType = static_cast<AvatarMaterialMaskType>(ReadEnumInteger(root, "baseMaskType", 4));
    ReadNumberArray(root, "baseMaskParameters", &data.baseMaskParameters.x, 4);
    ReadNumberArray(root, "baseMaskAxis", &data.baseMaskAxis.x, 4);
    readTextureSlot(root, "alphaMask", archive, data.alphaMaskTextureID, data.alphaMaskScaleOffset);
    readTextureSlot(root, "normalMap", archive, data.normalMapTextureID, data.normalMapScaleOffset);
    readTextureSlot(root, "parallaxMap", archive, data.parallaxMapTextureID, data.parallaxMapScaleOffset);
    readTextureSlot(root, "roughnessMap", archive, data.roughnessMapTextureID, data.roughnessMapScaleOffset);
    // A record holds eight layers; further ones are dropped.
    data.layerCount = static_cast<std::uint32_t>(std::min<std::size_t>(json_array_size(layers), AVATAR_MAX_MATERIAL_LAYERS));
    for (std::uint32_t i = 0; i < data.layerCount; ++i) data.layers[i] = readLayer(json_array_get(layers, i), archive);
    material = new AvatarMaterial(data);
  }
  // The layers pointer is borrowed from root, so the release has to follow the last read of the
  // list.
  json_decref(root);
  return material;
}

}  // namespace kyxavatar
