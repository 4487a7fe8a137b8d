#pragma once

namespace avatar {
class Entity;
}

namespace animation {

// Whether the entity animates through a resolved runtime rig.
bool hasResolvedRig(const avatar::Entity& entity);
// Whether the entity uses the runtime rig but its rig is not resolved yet.
bool isAwaitingRigResolution(const avatar::Entity& entity);
// When the entity has a rig resolver, the flag becomes whether its rig is resolved;
// otherwise the flag keeps its value.
void refreshRuntimeRigFlag(const avatar::Entity* entity, bool& flag);

}  // namespace animation
