#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/gltf/gltf_model.h"
#include "assets/asset_id_source.h"
#include "assets/item_container.h"
#include "assets/material_item.h"

namespace asset {

struct MaterialExtensionEntry {
  MaterialExtensionEntryType type;
  std::string name;
  std::vector<std::uint8_t> data;
};

struct MaterialExtension {
  std::vector<MaterialExtensionEntry> entries;
  std::string name;
};

// A glTF material: alpha mode, the texture slots of its standard textures and its
// extensions flattened into typed entries.
class GltfMaterialItem final : public MaterialItem {
 public:
  GltfMaterialItem(std::uint32_t assetId, std::string_view name, std::int32_t alphaMode,
                   std::vector<MaterialTexture> textures, std::vector<MaterialExtension> extensions = {})
      : MaterialItem(assetId, name, alphaMode, std::move(textures)), extensions_(std::move(extensions)) {}
  static std::shared_ptr<GltfMaterialItem> create(const gltf::Model& model, std::int32_t materialIndex,
                                                  const ItemList& imageItems, std::uint32_t assetId);

  std::uint32_t getNumExtensions() const override { return static_cast<std::uint32_t>(extensions_.size()); }
  bool hasExtension(std::uint32_t extension) const override { return extension < extensions_.size(); }
  std::uint32_t getExtensionNameLength(std::uint32_t extension) const override;
  AssetResult copyExtensionName(std::uint32_t extension, std::uint64_t capacity, char* buffer,
                                std::int32_t& size) const override;
  std::uint32_t getNumEntries(std::uint32_t extension) const override;
  bool hasEntry(std::uint32_t extension, std::uint32_t entry) const override;
  std::optional<MaterialExtensionEntryMetaData> getEntryMetaData(std::uint32_t extension,
                                                                 std::uint32_t entry) const override;
  AssetResult copyEntry(std::uint32_t extension, std::uint32_t entry, char* name, std::uint32_t nameCapacity,
                        void* data, std::uint32_t dataCapacity) const override;

 private:
  const MaterialExtensionEntry* entryAt(std::uint32_t extension, std::uint32_t entry) const;

  std::vector<MaterialExtension> extensions_;
};

// The one material that primitives without a usable material share.
void createDefaultMaterial(IAssetIdSource& idSource);
void releaseDefaultMaterial();
std::shared_ptr<MaterialItem> defaultMaterial();

}  // namespace asset

namespace gltf {
// The "source" of a texture's "QVX_texture_KTX2" extension, -1 when it has none.
std::int32_t textureKtx2Source(const tinygltf::Texture& texture);
// The image a texture shows: its KTX2 source when it has one, else its own source.
std::int32_t textureImageSource(const tinygltf::Texture& texture);
// The asset id of the image item that holds a texture's image: kNoTextureImage for
// texture -1, 0 when it cannot be resolved.
std::uint32_t resolveTextureImage(const Model& model, const asset::ItemList& imageItems, std::int32_t textureIndex);
}  // namespace gltf
