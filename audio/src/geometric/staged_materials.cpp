/*
 * Gives a staged mesh its own material copies in three steps: sharing assigns the copy numbers,
 * filling loads the contents under short locks, and settling repeats the load if the applied flags
 * changed in between. `copiesFlags` and `copiesAgree` carry what the second step saw to the third.
 */
#include "geometric/staged_materials.h"

#include <new>
#include <unordered_map>
#include <vector>

#include "geometric/geometric_audio_context.h"

namespace kyxa {
namespace {

// Refreshes copy `c` from its material, which is dropped (the copy then keeps the
// defaults) when it is not a live material of the context. The caller holds the
// publish lock.
void fillCopy(GeometricAudioContext& context, MeshGeometryData& mesh, std::size_t c) {
  MaterialCopy& copy = mesh.materialCopies[c];
  const Material*& material = mesh.groupMaterials[c];
  // A pointer to the copy's own material means the copy is its own source, and skips the liveness
  // check. `material` is a reference, so clearing it also drops the entry in `groupMaterials` for
  // later fills.
  if (material && material != &copy.material &&
      !context.materials().recognise(static_cast<const kyxAudioMaterial_*>(material), &context))
    material = nullptr;
  context.updateMaterialCopy(material ? *material : copy.material, true, copy);
}

}  // namespace

bool shareGroupMaterials(GeometricAudioContext& context, const kyxAudioMeshGroup* groups, std::uint64_t groupCount,
                         StagedMesh& staged) {
  MeshGeometryData& mesh = staged.record;
  try {
    std::vector<std::uint32_t> copyOfGroup(groupCount);
    std::unordered_map<const kyxAudioMaterial_*, std::uint32_t> copyOfMaterial;
    for (std::uint64_t g = 0; g < groupCount; ++g) {
      const kyxAudioMaterial_* const material = groups[g].material;  // a packed record's member: read by value
      // The size is taken before the insertion, so it is the index of the entry pushed below,
      // given that both arrays start empty. Groups with materials A, B, A yield copies 0, 1, 0.
      const auto [entry, added] = copyOfMaterial.try_emplace(material, std::uint32_t(copyOfMaterial.size()));
      if (added) {
        mesh.groupMaterials.push_back(material);
        mesh.materialCopies.emplace_back(&context);
      }
      copyOfGroup[g] = entry->second;
    }
    for (std::size_t t = 0; t < mesh.triangleMaterials.size(); ++t) {
      const std::uint32_t group = mesh.triangleMaterials[t];
      if (group < groupCount) mesh.triangleMaterials[t] = copyOfGroup[group];  // else it reads the fallback
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool fillStagedCopies(GeometricAudioContext& context, StagedMesh& staged) {
  MeshGeometryData& mesh = staged.record;
  Mutex& lock = context.publishLock();
  staged.copiesFlags = 0;
  staged.copiesAgree = true;
  for (std::size_t c = 0; c < mesh.materialCopies.size(); ++c) {
    lock.lock();
    MutexUnlockGuard unlock(lock);
    const auto flags = std::uint64_t(context.appliedParameters().flags);
    // The lock is released between copies, so the flags can change midway: 1, 1, 3 leaves
    // `copiesFlags` at 3 but `copiesAgree` false, which forces a refill even if 3 is still
    // applied.
    staged.copiesAgree = staged.copiesAgree && (c == 0 || flags == staged.copiesFlags);
    staged.copiesFlags = flags;
    try {
      fillCopy(context, mesh, c);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  return true;
}

bool settleStagedCopies(GeometricAudioContext& context, StagedMesh& staged) {
  MeshGeometryData& mesh = staged.record;
  if (staged.copiesAgree && staged.copiesFlags == std::uint64_t(context.appliedParameters().flags)) return true;
  try {
    for (std::size_t c = 0; c < mesh.materialCopies.size(); ++c) fillCopy(context, mesh, c);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace kyxa
