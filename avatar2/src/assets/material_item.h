/*
 * Defines the records in which the host receives a material, and the abstract item behind them.
 * The item itself stores the alpha mode and texture slots, while a subclass answers the questions
 * about extensions and their entries. Entry metadata gives the sizes for the name and data buffers
 * that copyEntry then takes with their capacities.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "assets/asset_result.h"
#include "assets/item.h"

namespace asset {

// The numbers are spelled out because the value is part of the record handed to the host.
enum class MaterialTextureType : std::uint32_t {
  BaseColor = 0,
  Normal = 1,
  Occlusion = 2,
  MetallicRoughness = 3,
  Emissive = 4,
  Extension = 5,
};

// A slot without a texture names this image id; 0 means the texture was not resolved.
inline constexpr std::uint32_t kNoTextureImage = 0x7FFFFFFE;

// One texture slot as the host receives it (24 bytes).
struct MaterialTexture {
  MaterialTextureType type = MaterialTextureType::BaseColor;
  std::array<float, 4> factor{};
  std::uint32_t image = kNoTextureImage;
};
// 4 bytes of type, 16 of factors and 4 of image id; a changed field stops the build instead of
// shifting the host's layout.
static_assert(sizeof(MaterialTexture) == 24);

enum class MaterialExtensionEntryType : std::uint32_t { Texture = 0, Float = 1, Int = 2, Vec3 = 3, Vec4 = 4 };

// What the host needs to size an entry's buffers: the name's size counts its terminator.
struct MaterialExtensionEntryMetaData {
  MaterialExtensionEntryType type;
  // A four-letter name gives 5.
  std::uint32_t nameSize;
  std::uint32_t dataSize;
};

class MaterialItem : public Item {
 public:
  // The list is taken by value and moved in, so a caller that passes a temporary avoids a copy.
  MaterialItem(std::uint32_t assetId, std::string_view name, std::int32_t alphaMode,
               std::vector<MaterialTexture> textures)
      : Item(assetId, name), alphaMode_(alphaMode), textures_(std::move(textures)) {}

  std::int32_t alphaMode() const { return alphaMode_; }
  const std::vector<MaterialTexture>& textures() const { return textures_; }
  AssetResult getTextureByIndex(std::uint32_t index, MaterialTexture& out) const;

  virtual std::uint32_t getNumExtensions() const = 0;
  virtual bool hasExtension(std::uint32_t extension) const = 0;
  virtual std::uint32_t getExtensionNameLength(std::uint32_t extension) const = 0;
  virtual AssetResult copyExtensionName(std::uint32_t extension, std::uint64_t capacity, char* buffer,
                                        std::int32_t& size) const = 0;
  virtual std::uint32_t getNumEntries(std::uint32_t extension) const = 0;
  virtual bool hasEntry(std::uint32_t extension, std::uint32_t entry) const = 0;
  // The optional lets an implementation answer without a value, so check it before reading the
  // sizes.
  virtual std::optional<MaterialExtensionEntryMetaData> getEntryMetaData(std::uint32_t extension,
                                                                         std::uint32_t entry) const = 0;
  virtual AssetResult copyEntry(std::uint32_t extension, std::uint32_t entry, char* name, std::uint32_t nameCapacity,
                                void* data, std::uint32_t dataCapacity) const = 0;

 private:
  std::int32_t alphaMode_;
  // Position in this list is the index getTextureByIndex takes.
  std::vector<MaterialTexture> textures_;
};

}  // namespace asset
