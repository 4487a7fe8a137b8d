#pragma once

#include "geometric/geometry.h"

namespace kyxa {

class GeometricAudioContext;

// The mesh writers copy what they write under the context's locks and hand it to
// the caller's serializer after letting them go, so that a caller's callback, or the
// disk behind it, never holds up the threads that need those locks.

// Appends private copies of the mesh's materials (curves and media) to `to`.
// Throws std::bad_alloc when a copy cannot grow.
void appendMaterialCopies(GeometricAudioContext& context, const MeshGeometryData& from,
                          std::vector<MaterialCopy>& to);

// Copies what the mesh files and dumps read of a mesh into an empty record: its
// arrays, its materials and its diffraction quads, edges and lists. False when memory
// is short.
bool copyMeshForWriting(GeometricAudioContext& context, const MeshGeometryData& from, MeshGeometryData& to);

}  // namespace kyxa
