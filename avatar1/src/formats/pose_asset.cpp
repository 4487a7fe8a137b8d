/*
 * Moves the bytes into the new asset before reading, because the joint names that ReadSkeleton
 * stores point into the asset's own buffer.
 */
#include "formats/pose_asset.h"

#include <memory>

#include "formats/byte_reader.h"
#include "formats/skeleton_reader.h"

namespace kyxavatar {

AvatarPoseAsset* ParsePoseAsset(ByteBuffer&& file) {
  auto asset = std::make_unique<AvatarPoseAsset>();
  asset->file_ = std::move(file);
  ByteReader reader(asset->file_);
  std::uint32_t version;
  if (!reader.u32(version) || version != 1 || !ReadSkeleton(reader, asset->pose_)) return nullptr;
  return asset.release();
}

}  // namespace kyxavatar
