#pragma once

namespace animation {

// Registers the value type "entityId", then the mixer-layer, face, gaze and mood, and
// entity data node types. Run once by the behaviour system's start-up.
void registerMixerBehaviorNodeTypes();

}  // namespace animation
