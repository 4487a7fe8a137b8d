/*
 * Readies freshly loaded collections for animation by converting legacy additive clips and, when
 * loadFlagC is set, by swapping the collection's hierarchy for the runtime rig's. The swap keeps
 * the earlier content as a nested collection, which AssetsComponent later reads for its legacy
 * slot and for the output hierarchy. The steps of prepareRtRigCollection depend on each other:
 * clips are converted first, then the content is copied, and only then are the hierarchy and
 * encodings replaced.
 */
#include "animation/service/collection_preparation.h"

#include <typeindex>

#include "animation/clip_builder.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "loading/load_info.h"
#include "assets/animation_items.h"
#include "assets/original_item_collection.h"

namespace animation {
namespace {

constexpr std::string_view kRuntimeRigEncodingName = "runtime_rig.encoding";

// The first item that passes the cast decides, even if the hierarchy it holds is null.
std::shared_ptr<const Hierarchy> firstHierarchy(const asset::ItemCollection& collection) {
  for (const auto& item : collection.getItemsOfType<asset::ModelAnimationHierarchy>()) {
    if (auto* hierarchy = dynamic_cast<const asset::ModelAnimationHierarchy*>(item.get())) return hierarchy->hierarchy();
  }
  return nullptr;
}

void convertWithFirstHierarchy(const asset::ItemCollection& collection,
                               const std::shared_ptr<const Hierarchy>& hierarchy) {
  convertLegacyAdditiveClips(hierarchy, collection.getItemsOfType<asset::ModelAnimationClip>());
}

// Only the pointers are copied, so both collections share the same items, and a later change to an
// item's content shows in both.
template <typename T>
void addAllOfType(const asset::ItemCollection& from, asset::ItemCollection& to) {
  to.getOrCreateContainer(typeid(T));
  for (const auto& item : from.getItemsOfType<T>()) {
    if (item) to.addItem(item, typeid(T));
  }
}

}  // namespace

// Each clip is matched to a hierarchy by version, the given one before the runtime rig's. With
// versions 3 and 7, a clip of version 7 is rebuilt on the runtime rig, and one of version 5 is
// left as it is.
void convertLegacyAdditiveClips(const std::shared_ptr<const Hierarchy>& hierarchy, const asset::ItemList& clips) {
  const std::shared_ptr<const Hierarchy> rtRig = getRtRigHierarchy();
  for (const auto& item : clips) {
    auto* clipItem = dynamic_cast<asset::AnimationClipItemBase*>(item.get());
    if (clipItem == nullptr || !clipItem->clip()) continue;
    const Clip& clip = *clipItem->clip();
    if (clip.legacyAdditive == 0 || clip.additive == 0) continue;
    if (hierarchy && hierarchy->version == clip.hierarchyVersion) {
      applyLegacyAdditiveBlend(*clipItem, hierarchy);
    } else if (rtRig && rtRig->version == clip.hierarchyVersion) {
      applyLegacyAdditiveBlend(*clipItem, rtRig);
    }
  }
}

// Blends each frame onto the default pose with the legacy rule at full weight, then takes the
// result's difference from that pose as the new additive frame. The item must hold a clip. On a
// false return the clip is untouched, because its content is replaced only after the last frame.
bool applyLegacyAdditiveBlend(asset::AnimationClipItemBase& item, const std::shared_ptr<const Hierarchy>& hierarchy) {
  const Clip& clip = *item.clip();
  if (!hierarchy || !hierarchy->defaultPose) return false;
  ClipBuilder builder(clip.name, hierarchy, clip.additive != 0, clip.looping != 0, clip.frameTime);
  std::shared_ptr<Pose> sampled = hierarchy->acquirePooledPose();
  std::shared_ptr<Pose> blended = hierarchy->acquirePooledPose();
  const PoseMask clipMask(clip.jointFlags, clip.floatFlags);
  const Pose& base = *hierarchy->defaultPose;
  for (std::int32_t frame = 0; frame < clip.numFrames; ++frame) {
    clip.sampleFrame(frame, *sampled);
    if (!blendAdditiveLegacy(base, *sampled, *blended, 1.0f)) {
      KYX_LOG_AS(logger::Level::Critical, "CollectionPreparation",
          "Failed to apply the legacy additive blend to the default pose for clip %s.",
              clip.name.c_str());
      return false;
    }
    // sampled serves as the output here: the blend has already used its legacy frame, and the next
    // sampleFrame fills it again.
    makeAdditive(*blended, base, *sampled, &clipMask);
    builder.addFrame(*sampled);
  }
  builder.setMask(clipMask);
  std::unique_ptr<Clip> rebuilt = builder.build();
  // clip refers to the content replaced here, so nothing may read it after this point.
  item.replaceClipContent(std::move(*rebuilt));
  return true;
}

std::shared_ptr<asset::SkeletonEncodingItem> takeRuntimeRigEncoding(asset::ItemCollection& collection) {
  // A copy of the list, since the next line empties the type in the collection; encodings that do
  // not match are then added back.
  const asset::ItemList encodings = collection.getItemsOfType<asset::SkeletonEncodingItem>();
  collection.removeItemsOfType(typeid(asset::SkeletonEncodingItem));
  std::shared_ptr<asset::SkeletonEncodingItem> found;
  for (const auto& item : encodings) {
    auto encoding = std::dynamic_pointer_cast<asset::SkeletonEncodingItem>(item);
    // The name only has to contain the text, so a path in front of it or a suffix after it still
    // matches.
    if (encoding && encoding->name().find(kRuntimeRigEncodingName) != std::string::npos) {
      found = std::move(encoding);
    } else if (item) {
      collection.addItem(item, typeid(asset::SkeletonEncodingItem));
    }
  }
  return found;
}

// Carries over just these four types; rig graphs and behaviours, for instance, are left out.
std::shared_ptr<asset::ItemCollection> copyOriginalContent(const asset::ItemCollection& collection) {
  auto copy = std::make_shared<asset::ItemCollection>(collection.idSource(), collection.name());
  addAllOfType<asset::ProceduralJointsItem>(collection, *copy);
  addAllOfType<asset::SkeletonEncodingItem>(collection, *copy);
  addAllOfType<asset::ModelAnimationHierarchy>(collection, *copy);
  addAllOfType<asset::ModelAnimationClip>(collection, *copy);
  return copy;
}

void prepareLegacyCollection(std::string_view, asset::ItemCollection& collection, const loading::LoadInfo&) {
  // A collection without a hierarchy is left alone, even if its clips would fit the runtime rig.
  if (auto hierarchy = firstHierarchy(collection)) convertWithFirstHierarchy(collection, hierarchy);
}

void prepareRtRigCollection(std::string_view name, asset::ItemCollection& collection,
                            const loading::LoadInfo& loadInfo) {
  if (loadInfo.loadFlagC == 0) return;
  const std::shared_ptr<const Hierarchy> hierarchy = firstHierarchy(collection);
  if (!hierarchy) return;
  // Must run before the swap, as it needs the collection's own hierarchy. The nested copy shares
  // the clip items and so holds the converted clips.
  convertWithFirstHierarchy(collection, hierarchy);
  // Taken out before the content is copied, so the nested copy holds only the other encodings.
  std::shared_ptr<asset::SkeletonEncodingItem> rtRigEncoding = takeRuntimeRigEncoding(collection);

  collection.getOrCreateContainer(typeid(asset::OriginalItemCollection));
  const std::uint32_t originalId = collection.idSource()->nextAssetId();
  // The copy is made while the collection still has its own hierarchy; after the removal below it
  // would lack it.
  collection.addItem(std::make_shared<asset::OriginalItemCollection>(originalId, name, copyOriginalContent(collection)),
                     typeid(asset::OriginalItemCollection));

  // The own hierarchies all go, so that a search for the first one finds the runtime rig's.
  collection.removeItemsOfType(typeid(asset::ModelAnimationHierarchy));
  const std::uint32_t hierarchyId = collection.idSource()->nextAssetId();
  collection.addItem(std::make_shared<asset::ModelAnimationHierarchy>(getRtRigHierarchy(), hierarchyId),
                     typeid(asset::ModelAnimationHierarchy));

  // The other encodings remain in the nested copy. If no runtime-rig encoding was found, the
  // collection ends up with none.
  collection.removeItemsOfType(typeid(asset::SkeletonEncodingItem));
  if (rtRigEncoding) collection.addItem(rtRigEncoding, typeid(asset::SkeletonEncodingItem));
}

}  // namespace animation
