/*
 * Turns a glTF material into an item with a list of texture slots and a list of extension entries.
 * Texture references go from texture index to image index to the asset id of an image item, so the
 * image items must exist before create is called. Extension values are stored as typed bytes,
 * which callers size and copy out through the getters. One default material is shared by the whole
 * process behind a mutex, for meshes that name none.
 */
#include "assets/gltf/gltf_material_item.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

#include "assets/images/gltf_image_item.h"
#include "logger/logger.h"
#include "platform/no_destructor.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"

namespace gltf {

// Answers -1 unless the extension is an object with an integer source.
std::int32_t textureKtx2Source(const tinygltf::Texture& texture) {
  auto found = texture.extensions.find("QVX_texture_KTX2");
  if (found == texture.extensions.end() || !found->second.IsObject() || !found->second.Has("source")) return -1;
  const tinygltf::Value& source = found->second.Get("source");
  return source.IsInt() ? source.Get<int>() : -1;
}

// The KTX2 image wins over the plain one: source 0 with extension source 3 gives 3. buildImages
// picks its images with this same function, so the ones built are the ones materials look for.
std::int32_t textureImageSource(const tinygltf::Texture& texture) {
  const std::int32_t ktx2 = textureKtx2Source(texture);
  return ktx2 != -1 ? ktx2 : texture.source;
}

// Has three kinds of answer: kNoTextureImage when the material names no texture, the image's asset
// id when it is found, and 0 with a logged error when the reference leads nowhere.
std::uint32_t resolveTextureImage(const Model& model, const asset::ItemList& imageItems, std::int32_t textureIndex) {
  if (textureIndex == -1) return asset::kNoTextureImage;
  if (textureIndex < 0 || static_cast<std::size_t>(textureIndex) >= model.document.textures.size()) {
    KYX_LOG_AS(logger::Level::Error, "GltfMaterialItem", "glTF texture index %d is not valid", textureIndex);
    return 0;
  }
  const std::int32_t imageIndex = textureImageSource(model.document.textures[static_cast<std::size_t>(textureIndex)]);
  // Compared by the image's own index, not its place in the list, since the list holds only used
  // images in order of first use.
  for (const auto& item : imageItems) {
    auto* image = dynamic_cast<const asset::GltfImageItem*>(item.get());
    if (image && image->imageIndex() == imageIndex) return image->assetId();
  }
  KYX_LOG_AS(logger::Level::Error, "GltfMaterialItem", "glTF image index %d not loaded", imageIndex);
  return 0;
}

}  // namespace gltf

namespace asset {
namespace {

// NaN differs from every default.
bool differs(float value, float standard) { return std::isnan(value) || value != standard; }

// Copies the value's memory as it stands, in the machine's byte order, so T must be trivially
// copyable.
template <typename T>
std::vector<std::uint8_t> bytesOf(const T& value) {
  std::vector<std::uint8_t> bytes(sizeof(T));
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

// A real number loses its fraction, so 2.7 gives 2; anything that is not a number gives 0.
std::int32_t integerOf(const tinygltf::Value& value) {
  return value.IsNumber() ? static_cast<std::int32_t>(value.GetNumberAsDouble()) : 0;
}

// One entry from an extension member, or nothing for a value of no entry type. A
// texture reference also adds an Extension texture slot.
std::optional<MaterialExtensionEntry> readEntry(const gltf::Model& model, const ItemList& imageItems,
                                                const std::string& key, const tinygltf::Value& value,
                                                std::vector<MaterialTexture>& textures) {
  // The type follows how the document writes the number: 1.0 becomes a Float entry, 1 an Int
  // entry.
  if (value.IsReal()) {
    return MaterialExtensionEntry{MaterialExtensionEntryType::Float, key,
                                  bytesOf(static_cast<float>(value.Get<double>()))};
  }
  if (value.IsInt()) return MaterialExtensionEntry{MaterialExtensionEntryType::Int, key, bytesOf(value.Get<int>())};
  if (value.IsArray() && (value.ArrayLen() == 3 || value.ArrayLen() == 4)) {
    std::vector<std::uint8_t> data;
    // Each element must be held as a real. [0.5, 0.25, 1.0] becomes a Vec3 entry of 12 bytes,
    // while one integer element means no entry at all.
    for (const auto& element : value.Get<tinygltf::Value::Array>()) {
      if (!element.IsReal()) return std::nullopt;
      const auto bytes = bytesOf(static_cast<float>(element.Get<double>()));
      data.insert(data.end(), bytes.begin(), bytes.end());
    }
    const auto type = value.ArrayLen() == 3 ? MaterialExtensionEntryType::Vec3 : MaterialExtensionEntryType::Vec4;
    return MaterialExtensionEntry{type, key, std::move(data)};
  }
  // Both members must be present for an object to count as a texture reference. The entry stores
  // the image's asset id, not the glTF index.
  if (value.IsObject() && value.Has("index") && value.Has("texCoord")) {
    const std::uint32_t image = gltf::resolveTextureImage(model, imageItems, integerOf(value.Get("index")));
    if (image == kNoTextureImage) return std::nullopt;
    textures.push_back({MaterialTextureType::Extension, {1, 1, 1, 1}, image});
    return MaterialExtensionEntry{MaterialExtensionEntryType::Texture, key, bytesOf(image)};
  }
  return std::nullopt;
}

// Skips extensions that are not objects and those without a single readable entry, so extension
// numbers in the item count only the ones kept. The glTF maps are sorted, which puts extensions
// and their entries in name order.
std::vector<MaterialExtension> readExtensions(const gltf::Model& model, const tinygltf::Material& material,
                                              const ItemList& imageItems, std::vector<MaterialTexture>& textures) {
  std::vector<MaterialExtension> extensions;
  for (const auto& [name, value] : material.extensions) {
    if (!value.IsObject()) continue;
    MaterialExtension extension{{}, name};
    for (const auto& [key, member] : value.Get<tinygltf::Value::Object>()) {
      if (auto entry = readEntry(model, imageItems, key, member, textures)) extension.entries.push_back(*entry);
    }
    if (!extension.entries.empty()) extensions.push_back(std::move(extension));
  }
  return extensions;
}

// Guards sharedDefaultMaterial; the three functions at the end of the file take it for every
// access.
std::mutex defaultMaterialMutex;
platform::NoDestructor<std::shared_ptr<MaterialItem>> sharedDefaultMaterial;

}  // namespace

// Answers null for an unknown material or an invalid alpha mode. A texture that cannot be resolved
// does not fail the material: its slot is kept with image 0.
std::shared_ptr<GltfMaterialItem> GltfMaterialItem::create(const gltf::Model& model, std::int32_t materialIndex,
                                                           const ItemList& imageItems, std::uint32_t assetId) {
  KYX_NAMED_SCOPE("Assets: glTF material load");
  const tinygltf::Material* material = model.material(materialIndex);
  if (!material) {
    KYX_LOG_AS(logger::Level::Error, "GltfMaterialItem", "glTF Load: invalid material index %d", materialIndex);
    return nullptr;
  }
  const std::int32_t alphaMode = model.materialAlphaMode(materialIndex);
  if (alphaMode < 0) {
    KYX_LOG_AS(logger::Level::Error, "GltfMaterialItem", "glTF Load: material alpha mode field is not valid.");
    return nullptr;
  }
  const auto base = model.baseColorFactor(materialIndex);
  const float normal = model.normalScale(materialIndex);
  const float occlusion = model.occlusionStrength(materialIndex);
  const float metallic = model.metallicFactor(materialIndex);
  const float roughness = model.roughnessFactor(materialIndex);
  const auto emissive = model.emissiveFactor(materialIndex);
  // This array and the two below share one order: base colour, normal, occlusion,
  // metallic-roughness, emissive. The position is cast to MaterialTextureType further down, so all
  // three and the enum must change together.
  const std::uint32_t images[5] = {
      gltf::resolveTextureImage(model, imageItems, model.baseColorTextureIndex(materialIndex)),
      gltf::resolveTextureImage(model, imageItems, model.normalTextureIndex(materialIndex)),
      gltf::resolveTextureImage(model, imageItems, model.occlusionTextureIndex(materialIndex)),
      gltf::resolveTextureImage(model, imageItems, model.metallicRoughnessTextureIndex(materialIndex)),
      gltf::resolveTextureImage(model, imageItems, model.emissiveTextureIndex(materialIndex))};
  // Compares with the glTF defaults, which are 1 for every factor except emissive, where it is 0.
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
    // A slot is left out only when it has neither a texture nor a changed factor. Metallic 0 and
    // roughness 1 without a texture still give a slot with {0, 1, 0, 0}, or the factor would be
    // lost.
    if (images[slot] == kNoTextureImage && !changed[slot]) continue;
    textures.push_back({static_cast<MaterialTextureType>(slot), factors[slot], images[slot]});
  }
  // Must run before the textures are moved into the item, since it appends the extension textures
  // behind the standard slots.
  auto extensions = readExtensions(model, *material, imageItems, textures);
  return std::make_shared<GltfMaterialItem>(assetId, material->name, alphaMode, std::move(textures),
                                            std::move(extensions));
}

// Does not count the terminator, whereas copyExtensionName does: a name of 3 characters gives 3
// here but needs a buffer of 4.
std::uint32_t GltfMaterialItem::getExtensionNameLength(std::uint32_t extension) const {
  return hasExtension(extension) ? static_cast<std::uint32_t>(extensions_[extension].name.size()) : 0;
}

AssetResult GltfMaterialItem::copyExtensionName(std::uint32_t extension, std::uint64_t capacity, char* buffer,
                                                std::int32_t& size) const {
  // Cleared first, so that a failure leaves size at 0 and the buffer unwritten.
  size = 0;
  if (!hasExtension(extension)) return AssetResult::fail(AssetError::NotFound);
  const std::string& name = extensions_[extension].name;
  if (capacity < name.size() + 1) return AssetResult::fail(AssetError::BufferTooSmall);
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  size = static_cast<std::int32_t>(name.size() + 1);
  return AssetResult::ok();
}

std::uint32_t GltfMaterialItem::getNumEntries(std::uint32_t extension) const {
  return hasExtension(extension) ? static_cast<std::uint32_t>(extensions_[extension].entries.size()) : 0;
}

bool GltfMaterialItem::hasEntry(std::uint32_t extension, std::uint32_t entry) const {
  return entryAt(extension, entry) != nullptr;
}

// The one bounds check for entries, shared by the three methods that take an entry number. The
// pointer leads into this item's own storage, so it must not outlive the item.
const MaterialExtensionEntry* GltfMaterialItem::entryAt(std::uint32_t extension, std::uint32_t entry) const {
  if (!hasExtension(extension) || entry >= extensions_[extension].entries.size()) return nullptr;
  return &extensions_[extension].entries[entry];
}

// The name size includes the terminator, so both sizes are exactly the capacities that copyEntry
// asks for.
std::optional<MaterialExtensionEntryMetaData> GltfMaterialItem::getEntryMetaData(std::uint32_t extension,
                                                                                 std::uint32_t entry) const {
  const MaterialExtensionEntry* found = entryAt(extension, entry);
  if (!found) return std::nullopt;
  return MaterialExtensionEntryMetaData{found->type, static_cast<std::uint32_t>(found->name.size() + 1),
                                        static_cast<std::uint32_t>(found->data.size())};
}

AssetResult GltfMaterialItem::copyEntry(std::uint32_t extension, std::uint32_t entry, char* name,
                                        std::uint32_t nameCapacity, void* data, std::uint32_t dataCapacity) const {
  const MaterialExtensionEntry* found = entryAt(extension, entry);
  if (!found) return AssetResult::fail(AssetError::NotFound);
  // Both capacities are tested before either copy, so a failed call writes to neither buffer.
  if (nameCapacity < found->name.size() + 1 || dataCapacity < found->data.size()) {
    return AssetResult::fail(AssetError::BufferTooSmall);
  }
  std::memcpy(name, found->name.c_str(), found->name.size() + 1);
  std::memcpy(data, found->data.data(), found->data.size());
  return AssetResult::ok();
}

void createDefaultMaterial(IAssetIdSource& idSource) {
  std::lock_guard lock(defaultMaterialMutex);
  // A repeated call keeps the existing material and uses up no asset id. Holding the lock
  // throughout keeps two threads from each creating one.
  if (*sharedDefaultMaterial) return;
  *sharedDefaultMaterial = std::make_shared<GltfMaterialItem>(idSource.nextAssetId(), "MaterialItem_default_material_",
                                                             0, std::vector<MaterialTexture>{});
}

// Drops only the shared reference; collections that filed the material keep it alive.
void releaseDefaultMaterial() {
  std::lock_guard lock(defaultMaterialMutex);
  sharedDefaultMaterial->reset();
}

// Returns its own reference, taken under the lock, so a release on another thread cannot free the
// material while the caller uses it. The result is null before creation and after release, which
// buildMeshes allows for.
std::shared_ptr<MaterialItem> defaultMaterial() {
  std::lock_guard lock(defaultMaterialMutex);
  return *sharedDefaultMaterial;
}

}  // namespace asset
