#pragma once

#include "geometric/geometric_audio_context.h"
#include "geometric/geometry.h"

namespace kyxa {

// Called on an upload's or mesh read's own thread as the hierarchy build of its
// staged mesh starts, with no lock held; answering false fails the build as short
// memory does. Null (unless a test installs one) lets every build go on.
using MeshBuildHook = bool (*)();
extern MeshBuildHook meshBuildHook;

// A mesh an upload or a mesh read prepares apart from its geometry, holding no lock
// that an update or the audio thread takes, and then swaps into the geometry's own
// record. That record never moves: a full publish hands the update stage pointers
// into it, and a scene's ray hierarchy keeps them until the scene's next update.
struct StagedMesh {
  MeshGeometryData record;
  bool replacesDiffraction = false;  // the diffraction quads, edges and lists go in too
  std::uint64_t copiesFlags = 0;     // the applied flags the material copies were filled with
  bool copiesAgree = true;           // every copy was filled with those flags
};

// Builds the staged mesh's triangle hierarchy, the diffraction quads' when they go
// in, and the area table. False when memory is short.
bool buildStagedHierarchies(StagedMesh& staged);

// Holds a context's geometry and publish locks for a swap; while it waits for the
// geometry lock it counts as a waiter, as scene edits do, so that no update stage
// starts before it.
class MeshSwapLock {
 public:
  explicit MeshSwapLock(GeometricAudioContext& context);
  ~MeshSwapLock();
  MeshSwapLock(const MeshSwapLock&) = delete;
  MeshSwapLock& operator=(const MeshSwapLock&) = delete;

 private:
  GeometricAudioContext& context_;
};

// Under a MeshSwapLock: exchanges the group materials and their copies, and unless
// `materialsOnly` the mesh arrays, hierarchies, area table and (when staged) the
// diffraction data, then counts the new mesh version and marks the mesh ready.
// Nothing here grows with the mesh: the staged record is left with the old contents,
// for the caller to free after the locks. `materialsOnly` leaves the mesh not ready.
void swapStagedMesh(MeshGeometryData& target, StagedMesh& staged, bool materialsOnly);

}  // namespace kyxa
