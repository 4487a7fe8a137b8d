#pragma once

#include <cstdint>

#include "QuenbyXRAudioRecords.h"
#include "geometric/mesh_swap.h"

namespace kyxa {

// The staged mesh's material copies, one for each distinct material of the upload's
// groups (groups that share a material share its copy; groups without a material
// share one of the defaults), with the triangles' group numbers turned into copy
// numbers. Takes no lock: the copies' contents are filled by `fillStagedCopies`.
// False when memory is short.
bool shareGroupMaterials(GeometricAudioContext& context, const kyxAudioMeshGroup* groups, std::uint64_t groupCount,
                         StagedMesh& staged);

// Fills each staged copy from its material (or from its own curves when it is its
// own source, as for meshes read from files) and the applied settings, holding the
// publish lock, which host material edits take, for one copy at a time. False when
// memory is short.
bool fillStagedCopies(GeometricAudioContext& context, StagedMesh& staged);

// Under a MeshSwapLock: fills the copies again when the applied settings changed since
// `fillStagedCopies` (a full update came between), else does nothing. False when
// memory is short.
bool settleStagedCopies(GeometricAudioContext& context, StagedMesh& staged);

}  // namespace kyxa
