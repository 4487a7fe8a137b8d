#pragma once

#include "direct_renderer/room_ray.h"

struct kyxAudioScene_;

namespace kyxa {

// The direct renderer's room rays into a scene of the geometric engine: its closest
// hits, the internal material of the surface hit and that material's absorption.
KyxHQ::SceneRayQueries sceneRayQueries(kyxAudioScene_* scene);

}  // namespace kyxa
