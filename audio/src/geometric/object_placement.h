#pragma once

struct kyxAudioObject_;

namespace kyxa {

// A placement as a row-vector affine matrix: rows x, y, z axis, then the position.
using Affine = float[4][4];

// The object's placement in the world: its own, then its parent's, and so on up.
void worldPlacement(const kyxAudioObject_& object, Affine out);
// p' = p R + t.
void placePoint(const Affine placement, const float in[3], float out[3]);
// An enabled object with an enabled mesh geometry: what the scene's mesh dumps take.
bool isEnabledMeshObject(const kyxAudioObject_* object);

}  // namespace kyxa
