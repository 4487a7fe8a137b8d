#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "animation/AssetResolver.h"

namespace test_support {

// An avatar's assets for the runtime-rig resolver: no clips, masks or hierarchy, and
// optionally a rig graph and a reproportion item under the name the resolver asks for.
class RigAssets final : public animation::IAvatarAssetResolver {
 public:
  std::shared_ptr<const animation::Clip> findClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> findTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> tryFindTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::PoseMask> findMask(const std::string&) const override { return nullptr; }
  std::shared_ptr<const animation::Hierarchy> getHierarchy() const override { return nullptr; }
  const asset::ProceduralJointsItem* getProceduralJoints() const override { return nullptr; }
  std::shared_ptr<const avatar::behavior::BehaviorDef> findRigGraph(std::string_view name) const override {
    return name == "runtime_rig_to_avatar" ? rigGraph : nullptr;
  }
  std::shared_ptr<asset::ReproportionItem> findReproportion(std::string_view name) const override {
    return name == "runtime_rig_to_avatar" ? reproportion : nullptr;
  }

  std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph;
  std::shared_ptr<asset::ReproportionItem> reproportion;
};

}  // namespace test_support
