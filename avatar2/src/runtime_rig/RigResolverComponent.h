#pragma once

#include <cstdint>

#include "sdk/entity/Component.h"

namespace avatar::runtime_rig {
class IRtRigFacet;
}

namespace rig_resolver {

// Decides whether the entity animates through the runtime rig.
class RigResolverComponent : public entity::Component {
 public:
  RigResolverComponent(avatar::Entity& entity, avatar::runtime_rig::IRtRigFacet& rig, bool useRuntimeRig)
      : entity::Component(entity), rig_(&rig), useRuntimeRig_(useRuntimeRig) {}

  avatar::runtime_rig::IRtRigFacet& runtimeRig() const { return *rig_; }
  void setRuntimeRig(avatar::runtime_rig::IRtRigFacet& rig) { rig_ = &rig; }
  bool useRuntimeRig() const { return useRuntimeRig_; }
  void setUseRuntimeRig(bool use) { useRuntimeRig_ = use; }
  std::uint32_t skeletonDrawingFlags() const { return skeletonDrawingFlags_; }
  void setSkeletonDrawingFlags(std::uint32_t flags) { skeletonDrawingFlags_ = flags; }
  // Whether the runtime rig is resolved for the entity; no resolver sets it yet.
  bool rigResolved() const { return rigResolved_; }
  void setRigResolved(bool resolved) { rigResolved_ = resolved; }

 private:
  avatar::runtime_rig::IRtRigFacet* rig_;
  bool useRuntimeRig_;
  std::uint32_t skeletonDrawingFlags_ = 0;
  bool rigResolved_ = false;
};

}  // namespace rig_resolver
