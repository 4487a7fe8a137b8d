#pragma once

#include <cstdint>

struct kyxAudioScene_;

namespace kyxa {

class GeometricAudioContext;

// The propagation side of a scene update's publish on the caller's thread: the
// snapshot, the publish quality scale, the group stages and the direct sound, with
// rays cast into the scene's own hierarchy. Answers the publish clock's start, taken
// once the snapshot stands.
std::int64_t publishPropagation(GeometricAudioContext& context, kyxAudioScene_& scene, bool full, float step,
                                float accumulated);
// After the publish's last step (the pairs' publish): its time since the start, in
// the state and, when the scene result's write half records statistics, there with
// the publish's counts (a quick publish beside a stage in flight leaves that half to
// the stage).
void finishPublish(kyxAudioScene_& scene, std::int64_t start, bool full);
// The groups' direct sound evaluated and published once more, with no time step.
void republishDirectSound(GeometricAudioContext& context, kyxAudioScene_& scene);

}  // namespace kyxa
