#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "rig/resolver/rig_resolver_component.h"
#include "entities/entity.h"

namespace test_support {

// An avatar's assets for the runtime-rig resolver: no clips or masks, optionally a
// hierarchy, and optionally a rig graph and a reproportion item under the name the
// resolver asks for.
class RigAssets final : public animation::IAvatarAssetResolver {
 public:
  std::shared_ptr<const animation::Clip> findClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> findTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> tryFindTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::PoseMask> findMask(const std::string&) const override { return nullptr; }
  std::shared_ptr<const animation::Hierarchy> getHierarchy() const override { return hierarchy; }
  const asset::ProceduralJointsItem* getProceduralJoints() const override { return nullptr; }
  std::shared_ptr<const avatar::behavior::BehaviorDef> findRigGraph(std::string_view name) const override {
    return name == "runtime_rig_to_avatar" ? rigGraph : nullptr;
  }
  std::shared_ptr<asset::ReproportionItem> findReproportion(std::string_view name) const override {
    return name == "runtime_rig_to_avatar" ? reproportion : nullptr;
  }

  std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph;
  std::shared_ptr<asset::ReproportionItem> reproportion;
  std::shared_ptr<const animation::Hierarchy> hierarchy;
};

// A four-joint avatar skeleton, apart from the runtime rig's.
inline std::shared_ptr<animation::Hierarchy> avatarSkeleton() {
  const auto at = [](float x, float y, float z) {
    math::Transform t;
    t.translation = glm::vec4(x, y, z, 1.0f);
    return t;
  };
  return animation::Hierarchy::create("avatar", 1, {"Root_jnt", "Spine_jnt", "LeftHandWrist_jnt", "RightHandWrist_jnt"},
                                      {}, {-1, 0, 1, 1}, {at(0, 0, 0), at(0, 1, 0), at(0.5f, 0.3f, 0), at(-0.5f, 0.3f, 0)},
                                      animation::PoseSpace::Local);
}

// Resolves the entity's runtime rig onto the small avatar skeleton, with the built-in
// retargeter (the assets name no rig graph).
inline void resolveRuntimeRig(avatar::Entity& entity) {
  auto* resolver = entity.getComponent<runtime_rig::resolver::RigResolverComponent>();
  resolver->setUseRuntimeRig(true);
  const auto assets = std::make_shared<RigAssets>();
  resolver->setAssetResolver(assets);
  resolver->setHierarchies(animation::getRtRigHierarchy(), avatarSkeleton(), *assets);
}

}  // namespace test_support
