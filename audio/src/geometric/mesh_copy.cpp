/*
 * Takes a private snapshot of a mesh, so that it can be written out later without the context's
 * locks.
 */
#include "geometric/mesh_copy.h"

#include <new>

#include "geometric/geometric_audio_context.h"

namespace kyxa {
namespace {

// The chain stops at the first array that cannot grow, leaving the target partly filled.
bool copyArrays(const MeshData& from, MeshData& to) {
  return to.vertices.assign(from.vertices) && to.triangles.assign(from.triangles) &&
         to.triangleMaterials.assign(from.triangleMaterials);
}

}  // namespace

void appendMaterialCopies(GeometricAudioContext& context, const MeshGeometryData& from,
                          std::vector<MaterialCopy>& to) {
  for (const MaterialCopy& copy : from.materialCopies)
    context.updateMaterialCopy(copy.material, true, to.emplace_back(&context));
}

bool copyMeshForWriting(GeometricAudioContext& context, const MeshGeometryData& from, MeshGeometryData& to) {
  if (!copyArrays(from, to) || !copyArrays(from.diffraction, to.diffraction)) return false;
  try {
    // Reserving first keeps the material copies from being moved while they are appended. The
    // vectors report a shortage by throwing, the arrays by answering false; both end as false
    // here.
    to.materialCopies.reserve(from.materialCopies.size());
    appendMaterialCopies(context, from, to.materialCopies);
    to.diffraction.edges = from.diffraction.edges;
    to.diffraction.neighbours = from.diffraction.neighbours;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace kyxa
