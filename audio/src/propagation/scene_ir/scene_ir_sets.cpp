/*
 * Keeps the lists of sets that the update and publish stages search and merges several into one.
 * takeSceneIRs fills and filters the lists, then mergeSceneIRs works on the update list,
 * rebuilding only when its hash differs from the stored one.
 */
#include "propagation/scene_ir/scene_ir_sets.h"

#include <cstring>
#include <new>

#include "geometric/scene_ir.h"
#include "geometric/scene_ir_merge.h"

namespace kyxa {
namespace {

bool usable(const SceneIR* set, std::uint64_t bandCount, std::uint64_t order) {
  // The 3 requires both status bits at once; one of them is not enough.
  return set && set->enabled.load() != 0 && (set->status & (SceneIR::kPlaced | SceneIR::kSimulated)) == 3 &&
         set->bands.size() == bandCount && set->order == order;
}

std::uint32_t mix(std::uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return std::uint32_t(x);
}

}  // namespace

// Defined here, where SceneIR and the workspace are complete types, as the unique_ptr members need
// for deletion.
SceneIRSets::SceneIRSets() = default;
SceneIRSets::~SceneIRSets() = default;

std::uint64_t takeSceneIRs(SceneIRSets& sets, const std::vector<kyxAudioSceneIR_*>& scene, std::uint32_t flags,
                           std::uint64_t bandCount, std::uint64_t order, bool full) {
  sets.publish.assign(scene.begin(), scene.end());
  const std::uint64_t usable = validateSceneIRs(sets.publish, flags, bandCount, order);
  // Other updates leave the update stage with the list of the last full one.
  if (full) sets.update = sets.publish;
  return usable;
}

std::uint64_t validateSceneIRs(std::vector<SceneIR*>& list, std::uint32_t flags, std::uint64_t bandCount,
                               std::uint64_t order) {
  if (!(flags & kSceneIRPropagation)) return 0;
  // Walking backwards means the set moved in from the end has already passed the check. The list's
  // order is not kept.
  for (std::size_t i = list.size(); i-- > 0;) {
    if (usable(list[i], bandCount, order)) continue;
    list[i] = list.back();
    list.pop_back();
  }
  return list.size();
}

std::uint32_t hashSceneIRs(const SceneIR* const* sets, std::size_t count) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const SceneIR& set = *sets[i];
    std::uint64_t h = mix(reinterpret_cast<std::uintptr_t>(&set));
    h = mix(h ^ (std::uint64_t(set.enabled.load()) << 32));
    h = mix(h ^ set.changeCount);
    for (const auto& row : set.transform) {
      for (float value : row) {
        std::uint32_t word;
        std::memcpy(&word, &value, 4);
        h = mix(h ^ word);
      }
    }
    // Adding the per-set hashes makes the order irrelevant: A, B and B, A give the same sum, so
    // reordering by validateSceneIRs causes no rebuild.
    sum += std::uint32_t(h);
  }
  return sum;
}

bool mergeSceneIRs(SceneIRSets& sets, float unitsPerMetre) {
  const std::size_t n = sets.update.size();
  if (n == 0) return false;
  // A single set is searched directly and needs no merged copy.
  if (n == 1) return true;
  const std::uint32_t hash = hashSceneIRs(sets.update.data(), n);
  if (hash == sets.hash && sets.merged) return true;
  sets.hash = hash;
  if (!sets.mutex.valid() && !sets.mutex.create()) return false;
  sets.mutex.lock();
  MutexUnlockGuard unlock(sets.mutex);
  if (!sets.merged) sets.merged.reset(new (std::nothrow) SceneIR());
  if (!sets.workspace) sets.workspace.reset(new (std::nothrow) SceneIRMergeWorkspace());
  if (!sets.merged || !sets.workspace) return false;
  const float weld = 0.1f * unitsPerMetre;
  if (mergeSceneIRs(sets.update.data(), n, weld, weld, *sets.merged, *sets.workspace)) return true;
  sets.hash = 0;  // try again at the next update
  return false;
}

}  // namespace kyxa
