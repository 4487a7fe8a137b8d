#include "animation/Hierarchy.h"
#include "sdk/entity/AnimationOutputDataComponent.h"

// Rebuilding an entity's output pose when its hierarchy changes.
namespace entity {

void AnimationOutputDataComponent::setHierarchy(std::shared_ptr<const animation::Hierarchy> hierarchy) {
  if (!hierarchy) return;
  pose = animation::Pose(hierarchy);
  pose.resetToDefault();
}

}  // namespace entity
