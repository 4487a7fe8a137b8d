// Skeleton encodings (".encoding"), through the parser the asset loader picks for
// "avatar.encoding"; an encoding that loads is built into the packing of the default
// avatar's hierarchy, whose rest pose is then written as a packet at every level of
// detail and read back as the playback side reads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/serialization/serialization.h"
#include "animation_packages.h"
#include "asset_parse.h"
#include "logger/logger.h"
#include "rig_skeleton.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "streaming/bit_stream.h"
#include "streaming/packet.h"
#include "streaming/pose_frame.h"
#include "streaming/skeleton_packing.h"

namespace {

std::shared_ptr<const animation::Hierarchy> avatarHierarchy() {
  logger::start();
  logger::setSink([](logger::Level, const char*, const char*, std::int32_t) {});
  const auto bytes = hierarchyAsset(defaultAvatarSkeleton());
  auto hierarchy = animation::deserializeHierarchy(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  if (!hierarchy) std::abort();
  return hierarchy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::shared_ptr<const animation::Hierarchy> hierarchy = avatarHierarchy();
  const auto collection = fuzz::parseAsset("zip://avatar.encoding", data, size);
  if (!collection) return 0;
  for (const auto& item : collection->getItemsOfType<asset::SkeletonEncodingItem>()) {
    const auto& definition = std::static_pointer_cast<asset::SkeletonEncodingItem>(item)->definition();
    if (!definition) continue;
    const avatar::streaming::SkeletonPacking packing = avatar::streaming::buildSkeletonPacking(hierarchy, *definition);
    auto pose = std::make_shared<animation::Pose>(hierarchy);
    pose->resetToDefault();
    avatar::streaming::BitWriter writer;
    for (std::int32_t lod = 0; lod < avatar::streaming::kNumRecordingLods; ++lod) {
      std::vector<std::uint8_t> stream;
      if (!avatar::streaming::writePosePacket(writer, packing, {lod == 0, 1000, lod, pose}, stream)) continue;
      const auto packet = avatar::streaming::parsePosePacket(stream.data(), stream.size());
      if (!packet) std::abort();
      std::vector<std::uint64_t> words;
      avatar::streaming::copyPoseWords(*packet, words);
      avatar::streaming::BitReader reader(words.data(), static_cast<std::uint32_t>(words.size()));
      avatar::streaming::PoseFrame frame{false, 0, 0, std::make_shared<animation::Pose>(hierarchy)};
      frame.pose->resetToDefault();
      // What was just written reads back whole.
      if (!avatar::streaming::deserializePose(reader, packing, frame) || frame.lod != lod) std::abort();
    }
  }
  return 0;
}
