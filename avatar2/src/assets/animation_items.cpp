/*
 * Wraps clips, hierarchies and behaviour definitions as items with an asset id, and hands the host
 * copies of the records kept by the wrapped assets.
 */
#include "assets/animation_items.h"

#include "animation/clip.h"
#include "behavior/behavior_def.h"

namespace asset {

AnimationClipItemBase::AnimationClipItemBase(std::unique_ptr<animation::Clip> clip, std::uint32_t assetId)
    : Item(assetId), asset_(std::move(clip)) {
  // The record carries its own copy of the id, besides the one given to Item.
  asset_.setAssetId(assetId);
}

kyxAvatar2Result AnimationClipItemBase::getInfo(animation::ClipAssetRecord& out) const {
  // Copies pointers, not texts: the names still lead into the clip, so replaceClipContent outdates
  // records handed out before it.
  out = asset_.record();
  return kyxAvatar2Result_Success;
}

void AnimationClipItemBase::replaceClipContent(animation::Clip content) { asset_.replaceContent(std::move(content)); }

ModelAnimationHierarchy::ModelAnimationHierarchy(std::shared_ptr<const animation::Hierarchy> hierarchy,
                                                 std::uint32_t assetId)
    : Item(assetId), asset_(std::move(hierarchy)) {
  asset_.setAssetId(assetId);
}

kyxAvatar2Result ModelAnimationHierarchy::getInfo(animation::HierarchyAssetRecord& out) const {
  out = asset_.record();
  return kyxAvatar2Result_Success;
}

std::shared_ptr<BehaviorItem> makeBehaviorItem(std::string_view json, std::string_view name, std::uint32_t assetId) {
  auto definition = avatar::behavior::buildBehaviorDefFromJson(json);
  if (!definition) return nullptr;
  return std::make_shared<BehaviorItem>(std::move(definition), assetId, name);
}

}  // namespace asset
