/*
 * Prepares a mesh's search structures aside, then exchanges them with the live record under two
 * locks. buildStagedHierarchies does the long work first, on the staged record alone; a
 * MeshSwapLock is then held while swapStagedMesh trades contents, so a failed build leaves the
 * live mesh as it was.
 */
#include "geometric/mesh_swap.h"

#include <utility>

namespace kyxa {

MeshBuildHook meshBuildHook = nullptr;

bool buildStagedHierarchies(StagedMesh& staged) {
  if (meshBuildHook && !meshBuildHook()) return false;
  MeshGeometryData& mesh = staged.record;
  if (!mesh.query.tree.buildTriangles(mesh.vertices.data(), mesh.triangles.data(), std::uint32_t(mesh.triangles.size())))
    return false;
  DiffractionMeshData& quads = mesh.diffraction;
  if (staged.replacesDiffraction) {
    if (!quads.query.buildTriangles(quads.vertices.data(), quads.triangles.data(), std::uint32_t(quads.triangles.size())))
      return false;
    quads.state = DiffractionMeshData::kBuilt;
  }
  return mesh.areas.build(mesh, 0);  // sampled as an emitter; versioned by the swap
}

MeshSwapLock::MeshSwapLock(GeometricAudioContext& context) : context_(context) {
  Mutex& geometry = context.geometryLock();
  // Trying first means that only a thread that has to block is counted as a waiter. Geometry is
  // locked before publish, and the destructor releases them in reverse.
  if (!geometry.tryLock()) {
    ++context.geometryWaiters();
    geometry.lock();
    --context.geometryWaiters();
  }
  context.publishLock().lock();
}

MeshSwapLock::~MeshSwapLock() {
  context_.publishLock().unlock();
  context_.geometryLock().unlock();
}

namespace {

void swapDiffraction(DiffractionMeshData& a, DiffractionMeshData& b) {
  std::swap(a.vertices, b.vertices);
  std::swap(a.triangles, b.triangles);
  a.edges.swap(b.edges);
  a.neighbours.swap(b.neighbours);
  a.query.swapContents(b.query);
  std::swap(a.state, b.state);
}

}  // namespace

void swapStagedMesh(MeshGeometryData& target, StagedMesh& staged, bool materialsOnly) {
  MeshGeometryData& from = staged.record;
  target.groupMaterials.swap(from.groupMaterials);
  target.materialCopies.swap(from.materialCopies);
  // With materials only, the arrays and the version stay as they are.
  if (materialsOnly) {
    target.ready.exchange(0);
    return;
  }
  std::swap(target.vertices, from.vertices);
  std::swap(target.triangles, from.triangles);
  std::swap(target.triangleMaterials, from.triangleMaterials);
  target.query.tree.swapContents(from.query.tree);
  if (staged.replacesDiffraction) swapDiffraction(target.diffraction, from.diffraction);
  std::swap(target.areas, from.areas);
  target.changed = 1;
  // The staged table was built as version 0, so it takes the new number here: a mesh at version 7
  // becomes 8, and its table with it.
  target.areas.setVersion(++target.version);
  target.ready.exchange(1);
}

}  // namespace kyxa
