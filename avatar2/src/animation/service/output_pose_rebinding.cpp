#include "animation/hierarchy.h"
#include "entities/animation_output_data_component.h"
#include "entities/entity.h"
#include "entities/render/render_component.h"

// Rebuilding an entity's output pose when its hierarchy changes.
namespace entities {

void AnimationOutputDataComponent::setHierarchy(std::shared_ptr<const animation::Hierarchy> hierarchy) {
  if (!hierarchy) return;
  pose = animation::Pose(hierarchy);
  pose.resetToDefault();
  if (auto* render = entity().getComponent<avatar::render::Component>()) render->onHierarchyChanged();
}

}  // namespace entities
