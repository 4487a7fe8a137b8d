#pragma once

#include <cstdint>

#include "QuenbyXRAudioRecords.h"

struct kyxAudioScene_;

namespace kyxa {

class SceneIR;

// Fills a scene impulse-response set from a scene: a copy of the scene's objects
// in the set's frame, points placed (automatically when points is null, else one
// per given point, three floats each in the set's frame) and linked, then unless
// flags bit 2 asks for points only, one propagation run per point. The scene's
// context must be idle meanwhile. False on failure or cancellation; the set is
// then cleared (or left as it was when the failure came before the clear) and the
// objects' transforms are restored in every case.
bool computeSceneIR(kyxAudioScene_& scene, SceneIR& set, const kyxAudioSceneIRParameters& parameters,
                    const float* points, std::uint64_t pointCount);

}  // namespace kyxa
