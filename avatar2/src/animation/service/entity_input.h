#pragma once

namespace avatar {
class Entity;
}
namespace entities {
class AnimationInputDataComponent;
}

namespace animation {

// The entity's animation input; null when the entity is null, gone or has none.
const entities::AnimationInputDataComponent* animationInputOf(const avatar::Entity* entity);
// Whether the entity is set and still alive.
bool isEntityAlive(const avatar::Entity* entity);

}  // namespace animation
