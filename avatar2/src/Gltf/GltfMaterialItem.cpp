/*
 * Turns a glTF material into an asset item that lists its textures with their factors, and keeps
 * one default material shared by the process. Image items must exist before a material is created,
 * because texture references are resolved to asset ids by searching the list passed in. The
 * default material lives behind a mutex from its creation until its release.
 */
#include "Gltf/GltfMaterialItem.h"

#include <cmath>
#include <mutex>

#include "Gltf/GltfImageItem.h"
#include "logger/logger.h"
#include "profiling/named_scope.h"

namespace gltf {

// Goes from texture index to the texture's source image, then to the item loaded for that image.
// Index -1 means no texture and is not an error; a bad index or an image without an item is logged
// and gives 0.
std::uint32_t resolveTextureImage(const Model& model, const asset::ItemList& imageItems, std::int32_t textureIndex) {
  if (textureIndex == -1) return asset::kNoTextureImage;
  if (textureIndex < 0 || static_cast<std::size_t>(textureIndex) >= model.document.textures.size()) {
    KYX_LOG(logger::Level::Error, "glTF texture index %d is not valid", textureIndex);
    return 0;
  }
  const std::int32_t imageIndex = model.document.textures[static_cast<std::size_t>(textureIndex)].source;
  for (const auto& item : imageItems) {
    // The cast gives null for items of another type, so the list may mix kinds.
    auto* image = dynamic_cast<const asset::GltfImageItem*>(item.get());
    if (image && image->imageIndex() == imageIndex) return image->assetId();
  }
  KYX_LOG(logger::Level::Error, "glTF image index %d not loaded", imageIndex);
  return 0;
}

}  // namespace gltf

namespace asset {
namespace {

// NaN differs from every default.
bool differs(float value, float standard) { return std::isnan(value) || value != standard; }

// Held by each function that reads or changes the pointer below.
std::mutex defaultMaterialMutex;
std::shared_ptr<MaterialItem> sharedDefaultMaterial;

}  // namespace

// Returns null for an unknown material or a negative alpha mode. A texture that cannot be resolved
// does not fail the material: its slot is kept with image 0.
std::shared_ptr<GltfMaterialItem> GltfMaterialItem::create(const gltf::Model& model, std::int32_t materialIndex,
                                                           const ItemList& imageItems, std::uint32_t assetId) {
  KYX_NAMED_SCOPE("Assets: glTF material load");
  const tinygltf::Material* material = model.material(materialIndex);
  if (!material) {
    KYX_LOG(logger::Level::Error, "glTF Load: invalid material index %d", materialIndex);
    return nullptr;
  }
  const std::int32_t alphaMode = model.materialAlphaMode(materialIndex);
  if (alphaMode < 0) {
    KYX_LOG(logger::Level::Error, "glTF Load: material alpha mode field is not valid.");
    return nullptr;
  }
  const auto base = model.baseColorFactor(materialIndex);
  const float normal = model.normalScale(materialIndex);
  const float occlusion = model.occlusionStrength(materialIndex);
  const float metallic = model.metallicFactor(materialIndex);
  const float roughness = model.roughnessFactor(materialIndex);
  const auto emissive = model.emissiveFactor(materialIndex);
  // This array and the two below share one slot order: base colour, normal, occlusion,
  // metallic-roughness, emissive. The slot number is cast to MaterialTextureType, so the order
  // must also match that enum.
  const std::uint32_t images[5] = {
      gltf::resolveTextureImage(model, imageItems, model.baseColorTextureIndex(materialIndex)),
      gltf::resolveTextureImage(model, imageItems, model.normalTextureIndex(materialIndex)),
      gltf::resolveTextureImage(model, imageItems, model.occlusionTextureIndex(materialIndex)),
      gltf::resolveTextureImage(model, imageItems, model.metallicRoughnessTextureIndex(materialIndex)),
      gltf::resolveTextureImage(model, imageItems, model.emissiveTextureIndex(materialIndex))};
  const bool changed[5] = {
      differs(base[0], 1) || differs(base[1], 1) || differs(base[2], 1) || differs(base[3], 1),
      differs(normal, 1), differs(occlusion, 1), differs(metallic, 1) || differs(roughness, 1),
      differs(emissive[0], 0) || differs(emissive[1], 0) || differs(emissive[2], 0)};
  const std::array<float, 4> factors[5] = {base,
                                           {normal, 0, 0, 0},
                                           {occlusion, 0, 0, 0},
                                           {metallic, roughness, 0, 0},
                                           {emissive[0], emissive[1], emissive[2], 0}};
  std::vector<MaterialTexture> textures;
  for (std::uint32_t slot = 0; slot < 5; ++slot) {
    // A slot without a texture still matters when its factor is not the default. With no textures,
    // metallic 1 and roughness 0.5, only slot 3 is stored, with factors {1, 0.5, 0, 0}; with every
    // factor at its default the list stays empty.
    if (images[slot] == kNoTextureImage && !changed[slot]) continue;
    textures.push_back({static_cast<MaterialTextureType>(slot), factors[slot], images[slot]});
  }
  return std::make_shared<GltfMaterialItem>(assetId, material->name, alphaMode, std::move(textures));
}

void createDefaultMaterial(IAssetIdSource& idSource) {
  std::lock_guard lock(defaultMaterialMutex);
  // A repeated call keeps the existing item and takes no new asset id.
  if (sharedDefaultMaterial) return;
  sharedDefaultMaterial = std::make_shared<GltfMaterialItem>(idSource.nextAssetId(), "MaterialItem_default_material_",
                                                             0, std::vector<MaterialTexture>{});
}

void releaseDefaultMaterial() {
  std::lock_guard lock(defaultMaterialMutex);
  // Drops only this reference; callers that still hold the item keep it alive.
  sharedDefaultMaterial.reset();
}

std::shared_ptr<MaterialItem> defaultMaterial() {
  std::lock_guard lock(defaultMaterialMutex);
  // Null before createDefaultMaterial and after releaseDefaultMaterial.
  return sharedDefaultMaterial;
}

}  // namespace asset
