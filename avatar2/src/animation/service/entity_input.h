#pragma once

namespace avatar {
class Entity;
}
namespace entity {
class AnimationInputDataComponent;
}

namespace animation {

// The entity's animation input; null when the entity is null, gone or has none.
const entity::AnimationInputDataComponent* animationInputOf(const avatar::Entity* entity);
// Whether the entity is set and still alive.
bool isEntityAlive(const avatar::Entity* entity);

}  // namespace animation
