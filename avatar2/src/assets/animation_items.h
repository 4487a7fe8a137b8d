#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "assets/animation_asset_records.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "assets/item.h"

namespace animation {
struct AnimStateMachineDef;
class Pose;
struct ProceduralJointDefinitions;
struct TaggedClip;
}
namespace avatar::behavior {
class BehaviorDef;
}
namespace avatar::streaming {
class ISkeletonEncodingDef;
}

// Items of the animation and behaviour assets. Each wraps one shared object of the
// animation or behaviour code and gives it an asset id.
namespace asset {

// A sampled clip with the record the host reads of it.
class AnimationClipItemBase : public Item {
 public:
  AnimationClipItemBase(std::unique_ptr<animation::Clip> clip, std::uint32_t assetId);
  const std::shared_ptr<const animation::Clip>& clip() const { return asset_.clip(); }
  kyxAvatar2Result getInfo(animation::ClipAssetRecord& out) const;
  // Replaces the clip's content in place, so holders of the clip see the new content;
  // only while the collection is being prepared, before it is handed out.
  void replaceClipContent(animation::Clip content);

 private:
  animation::AnimationClipAsset asset_;
};

// Clips of the skeleton they were made for.
class ModelAnimationClip final : public AnimationClipItemBase {
 public:
  using AnimationClipItemBase::AnimationClipItemBase;
};

// Clips made for the runtime rig: the same content, a type of its own so that
// collections and listeners keep the two apart.
class ModelAnimationRtRigClip final : public AnimationClipItemBase {
 public:
  using AnimationClipItemBase::AnimationClipItemBase;
};

// A skeleton hierarchy with the record the host reads of it.
class ModelAnimationHierarchy final : public Item {
 public:
  ModelAnimationHierarchy(std::shared_ptr<const animation::Hierarchy> hierarchy, std::uint32_t assetId);
  const std::shared_ptr<const animation::Hierarchy>& hierarchy() const { return asset_.hierarchy(); }
  // The record's tables stay valid while the item lives.
  kyxAvatar2Result getInfo(animation::HierarchyAssetRecord& out) const;

 private:
  animation::AnimationHierarchyAsset asset_;
};

// Per-sample tags of a runtime-rig clip.
class AnimationTaggedClipItem : public Item {
 public:
  AnimationTaggedClipItem(std::shared_ptr<animation::TaggedClip> taggedClip, std::uint32_t assetId,
                          std::string_view name = {})
      : Item(assetId, name), taggedClip_(std::move(taggedClip)) {}
  const std::shared_ptr<animation::TaggedClip>& taggedClip() const { return taggedClip_; }

 private:
  std::shared_ptr<animation::TaggedClip> taggedClip_;
};

// A skeleton encoding for pose streaming; the animation code moves it and finds it by
// type and name.
class SkeletonEncodingItem : public Item {
 public:
  using Item::Item;
  SkeletonEncodingItem(std::shared_ptr<const avatar::streaming::ISkeletonEncodingDef> definition,
                       std::uint32_t assetId, std::string_view name)
      : Item(assetId, name), definition_(std::move(definition)) {}
  // How each joint and channel is packed; empty for an item made without one.
  const std::shared_ptr<const avatar::streaming::ISkeletonEncodingDef>& definition() const { return definition_; }

 private:
  std::shared_ptr<const avatar::streaming::ISkeletonEncodingDef> definition_;
};
// The procedural-joint definitions of a rig.
class ProceduralJointsItem : public Item {
 public:
  using Item::Item;
  ProceduralJointsItem(std::shared_ptr<const animation::ProceduralJointDefinitions> definitions,
                       std::uint32_t assetId, std::string_view name)
      : Item(assetId, name), entries_(std::move(definitions)) {}
  // Empty for an item made without any.
  const std::shared_ptr<const animation::ProceduralJointDefinitions>& entries() const { return entries_; }

 private:
  std::shared_ptr<const animation::ProceduralJointDefinitions> entries_;
};
// The additive pose on the runtime-rig skeleton that moves its joints onto an avatar's.
class ReproportionItem : public Item {
 public:
  using Item::Item;
  ReproportionItem(std::shared_ptr<animation::Pose> pose, std::uint32_t assetId, std::string_view name)
      : Item(assetId, name), pose_(std::move(pose)) {}
  // Empty for an item made without one.
  const std::shared_ptr<animation::Pose>& pose() const { return pose_; }

 private:
  std::shared_ptr<animation::Pose> pose_;
};
// A parsed animation state machine.
class AnimStatMachineDefItem : public Item {
 public:
  using Item::Item;
  AnimStatMachineDefItem(std::shared_ptr<const animation::AnimStateMachineDef> definition, std::uint32_t assetId,
                         std::string_view name)
      : Item(assetId, name), definition_(std::move(definition)) {}
  // Empty for an item made without one.
  const std::shared_ptr<const animation::AnimStateMachineDef>& definition() const { return definition_; }

 private:
  std::shared_ptr<const animation::AnimStateMachineDef> definition_;
};

// A rig graph: a behaviour graph definition that maps one skeleton onto another.
class RigGraphItem : public Item {
 public:
  RigGraphItem(std::shared_ptr<const avatar::behavior::BehaviorDef> definition, std::uint32_t assetId,
               std::string_view name)
      : Item(assetId, name), definition_(std::move(definition)) {}
  const std::shared_ptr<const avatar::behavior::BehaviorDef>& definition() const { return definition_; }

 private:
  std::shared_ptr<const avatar::behavior::BehaviorDef> definition_;
};

// A behaviour graph definition under its asset name.
class BehaviorItem : public Item {
 public:
  BehaviorItem(std::shared_ptr<const avatar::behavior::BehaviorDef> definition, std::uint32_t assetId,
               std::string_view name)
      : Item(assetId, name), definition_(std::move(definition)) {}
  std::shared_ptr<const avatar::behavior::BehaviorDef> getBehaviorDef() const { return definition_; }

 private:
  std::shared_ptr<const avatar::behavior::BehaviorDef> definition_;
};

// Empty when the JSON text builds no definition (the builder reports why).
std::shared_ptr<BehaviorItem> makeBehaviorItem(std::string_view json, std::string_view name, std::uint32_t assetId);

}  // namespace asset
