#pragma once

struct kyxAudioScene_;

namespace kyxa {

class GeometricAudioContext;

// The propagation side of a scene update's publish on the caller's thread: the
// snapshot, the publish quality scale, the group stages and the direct sound, with
// rays cast into the scene's own hierarchy; stores the publish time.
void publishPropagation(GeometricAudioContext& context, kyxAudioScene_& scene, bool full, float step,
                        float accumulated);
// The groups' direct sound evaluated and published once more, with no time step.
void republishDirectSound(GeometricAudioContext& context, kyxAudioScene_& scene);

}  // namespace kyxa
