/*
 * Builds two kinds of rig item from raw buffers: a pose sampled from an animation clip, and a
 * behaviour graph read from JSON text. Both makers return null on failure, and hand the finished
 * object to the item together with its name and asset id.
 */
#include "assets/rig_items_parser.h"

#include <climits>
#include <string>

#include "animation/clip.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/serialization/serialization.h"
#include "behavior/behavior_def.h"
#include "core/profiling/source_log.h"
#include "assets/animation_items.h"

namespace asset {

std::shared_ptr<ReproportionItem> makeReproportionItem(const std::uint8_t* data, std::uint32_t size,
                                                       std::string_view name, std::uint32_t assetId) {
  // deserializeClip takes a signed 32-bit size; a larger value would turn negative in the cast
  // below.
  if (size > static_cast<std::uint32_t>(INT32_MAX)) return nullptr;
  const auto rig = animation::getRtRigHierarchy();
  std::shared_ptr<animation::Pose> pose = rig ? rig->acquirePooledPose() : nullptr;
  const std::unique_ptr<animation::Clip> clip = animation::deserializeClip(data, static_cast<std::int32_t>(size));
  // Without a runtime rig the pose is null too, so this one test covers a missing rig, a failed
  // pose request and a bad clip.
  if (!clip || !pose) return nullptr;
  // A clip of another shape leaves the pose as the pool handed it out.
  clip->sample(0.0f, *pose);
  return std::make_shared<ReproportionItem>(std::move(pose), assetId, name);
}

std::shared_ptr<RigGraphItem> makeRigGraphItem(const std::uint8_t* data, std::uint32_t size, std::string_view name,
                                               std::uint32_t assetId) {
  auto definition =
      avatar::behavior::buildBehaviorDefFromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!definition) {
    // A string_view need not end in a null character, which %s relies on, hence the copy.
    const std::string text(name);
    KYX_LOG_AS(logger::Level::Error, "RigGraphItem", "Failed to load a rig graph item: %s", text.c_str());
    return nullptr;
  }
  return std::make_shared<RigGraphItem>(std::move(definition), assetId, name);
}

}  // namespace asset
