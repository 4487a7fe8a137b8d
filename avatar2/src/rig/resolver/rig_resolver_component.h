#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "rig/resolver/rig_resolver.h"
#include "entities/component.h"

namespace avatar::runtime_rig {
class IRtRigFacet;
}
namespace animation {
class IAssetResolver;
class IAvatarAssetResolver;
}  // namespace animation

namespace runtime_rig::resolver {

// The entity's runtime-rig resolver: once both skeletons (distinct) and an avatar asset
// resolver are known, in either order, it holds a resolver whose retargeter maps the
// runtime-rig pose onto the avatar's skeleton, from the avatar's "runtime_rig_to_avatar"
// rig graph and reproportion pose when it has them.
class RigResolverComponent : public entities::Component {
 public:
  RigResolverComponent(avatar::Entity& entity, avatar::runtime_rig::IRtRigFacet& rig, bool useRuntimeRig);
  ~RigResolverComponent() override;

  void setAssetResolver(std::shared_ptr<animation::IAssetResolver> resolver);
  void setHierarchies(std::shared_ptr<const animation::Hierarchy> source,
                      std::shared_ptr<const animation::Hierarchy> target, const animation::IAvatarAssetResolver& assets);
  void retarget(const animation::Pose& source, animation::Pose& target);

  // Initialised and switched on for this entity.
  bool isRigResolved() const { return initialised_ && useRuntimeRig_; }
  bool isInitialised() const { return initialised_; }
  const RigResolver* resolver() const { return resolver_ ? &*resolver_ : nullptr; }
  // The avatar's reproportion pose (additive, on the runtime-rig skeleton) and its inverse.
  const std::shared_ptr<const animation::Pose>& reproportionPose() const { return referencePose_; }
  const std::shared_ptr<const animation::Pose>& inverseReproportionPose() const { return inverseReferencePose_; }

  avatar::runtime_rig::IRtRigFacet& runtimeRig() const { return *rig_; }
  void setRuntimeRig(avatar::runtime_rig::IRtRigFacet& rig) { rig_ = &rig; }
  bool useRuntimeRig() const { return useRuntimeRig_; }
  void setUseRuntimeRig(bool use) { useRuntimeRig_ = use; }
  std::uint32_t standardSkeletonDrawingFlags() const { return standardSkeletonDrawingFlags_; }
  void setStandardSkeletonDrawingFlags(std::uint32_t flags) { standardSkeletonDrawingFlags_ = flags; }

 private:
  void reinitialise();

  // What every avatar-frame reads (the root record's drawing flags, whether the rig is
  // resolved and used) comes first, inside the lines the walks load ahead of a component.
  avatar::runtime_rig::IRtRigFacet* rig_;
  std::uint32_t standardSkeletonDrawingFlags_ = 0;
  bool initialised_ = false;
  bool useRuntimeRig_;
  std::shared_ptr<animation::IAssetResolver> assetResolver_;
  std::shared_ptr<const animation::Hierarchy> source_;
  std::shared_ptr<const animation::Hierarchy> target_;
  std::optional<RigResolver> resolver_;
  std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph_;
  std::shared_ptr<const animation::Pose> referencePose_;
  std::shared_ptr<const animation::Pose> inverseReferencePose_;
};

}  // namespace runtime_rig::resolver
