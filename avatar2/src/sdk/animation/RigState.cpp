#include "sdk/animation/RigState.h"

#include "runtime_rig/RigResolverComponent.h"
#include "sdk/entity/Entity.h"

namespace animation {

// The rig resolver holds no rig object that could report itself ready, so no rig is
// resolved yet.
bool hasResolvedRig(const avatar::Entity&) { return false; }

bool isAwaitingRigResolution(const avatar::Entity& entity) {
  const auto* resolver = entity.getComponent<rig_resolver::RigResolverComponent>();
  return resolver != nullptr && resolver->useRuntimeRig() && !hasResolvedRig(entity);
}

}  // namespace animation
