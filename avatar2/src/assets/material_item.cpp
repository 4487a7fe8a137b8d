/*
 * Gives bounds-checked access to a material's texture slots.
 */
#include "assets/material_item.h"

#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace asset {

AssetResult MaterialItem::getTextureByIndex(std::uint32_t index, MaterialTexture& out) const {
  // On failure the caller's output is left unchanged; index 2 of two textures already fails.
  if (index >= textures_.size()) {
    KYX_LOG_AS(logger::Level::Error, "MaterialItem",
        "index: %u is not less than the number of textures in the material: %zu", index,
            textures_.size());
    return AssetResult::fail(AssetError::IndexOutOfRange);
  }
  out = textures_[index];
  return AssetResult::ok();
}

}  // namespace asset
