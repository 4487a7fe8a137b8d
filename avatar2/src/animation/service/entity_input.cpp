/*
 * Guards access to an entity's animation input: the component is looked up only after the pointer
 * has passed the null and liveness tests.
 */
#include "animation/service/entity_input.h"

#include "entities/animation_input_data_component.h"
#include "entities/entity.h"

namespace animation {

// The null test must stay first, so that isAlive is not asked about a null pointer.
bool isEntityAlive(const avatar::Entity* entity) { return entity != nullptr && object::Object::isAlive(entity); }

const entities::AnimationInputDataComponent* animationInputOf(const avatar::Entity* entity) {
  if (!isEntityAlive(entity)) return nullptr;
  return entity->getComponent<entities::AnimationInputDataComponent>();
}

}  // namespace animation
