/*
 * Looks up morph targets by name and by index, using the name map and name list that subclasses
 * fill.
 */
#include "assets/morph_target_buffer_item.h"

#include <cstring>

#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace asset {

// The name must not be null, since it becomes a std::string key. When it is not found, index keeps
// its old value.
AssetResult MorphTargetBufferItem::findMorphTargetByName(const char* name, std::int32_t& index) const {
  auto found = nameIndex_.find(name);
  if (found == nameIndex_.end()) return AssetResult::fail(AssetError::NotFound);
  index = found->second;
  return AssetResult::ok();
}

AssetResult MorphTargetBufferItem::getMorphTargetName(std::uint32_t index, std::size_t bufferSize,
                                                      char* buffer) const {
  if (index >= targetNames_.size()) {
    KYX_LOG_AS(logger::Level::Error, "MorphTargetBufferItem",
        "morphTargetIndex: %u is not less than the number of morph targets: %zu", index,
            targetNames_.size());
    return AssetResult::fail(AssetError::IndexOutOfRange);
  }
  const std::string& name = targetNames_[index];
  // The extra byte is for the terminator: a five-letter name needs a buffer of 6.
  if (bufferSize < name.size() + 1) {
    KYX_LOG_AS(logger::Level::Error, "MorphTargetBufferItem",
        "Buffer size: %zu is smaller than: %zu", bufferSize, name.size() + 1);
    return AssetResult::fail(AssetError::BufferTooSmall);
  }
  // Zeroing the whole buffer supplies the terminator and leaves no old bytes after the name.
  std::memset(buffer, 0, bufferSize);
  std::memcpy(buffer, name.data(), name.size());
  return AssetResult::ok();
}

}  // namespace asset
