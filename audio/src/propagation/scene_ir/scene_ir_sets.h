#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/locks.h"

struct kyxAudioSceneIR_;

namespace kyxa {

class SceneIR;
struct SceneIRMergeWorkspace;

// The scene impulse-response sets one scene's updates search: those the current
// update took, the update stage's copy, and the set merged from several (rebuilt
// only when the list or one of its sets changed).
struct SceneIRSets {
  SceneIRSets();
  ~SceneIRSets();
  SceneIRSets(const SceneIRSets&) = delete;
  SceneIRSets& operator=(const SceneIRSets&) = delete;

  std::vector<SceneIR*> publish;
  std::vector<SceneIR*> update;
  std::unique_ptr<SceneIR> merged;
  Mutex mutex;  // guards the merged set
  std::uint32_t hash = 0;
  std::unique_ptr<SceneIRMergeWorkspace> workspace;
};

constexpr std::uint32_t kSceneIRPropagation = 0x10000;

// Removes the sets that cannot be searched (missing, disabled, not computed, or with
// another band count or directional order) by moving the last set into their
// place, and answers how many are left. With scene impulse responses off the list
// stays as it is and the answer is 0.
std::uint64_t validateSceneIRs(std::vector<SceneIR*>& list, std::uint32_t flags, std::uint64_t bandCount,
                               std::uint64_t order);

// Takes a scene's sets into the publish list and keeps the usable ones; a full
// update also hands them to the update stage. Answers how many are usable.
std::uint64_t takeSceneIRs(SceneIRSets& sets, const std::vector<kyxAudioSceneIR_*>& scene, std::uint32_t flags,
                           std::uint64_t bandCount, std::uint64_t order, bool full);

// A 32-bit mix over each set's address, enabled byte, change count and transform.
std::uint32_t hashSceneIRs(const SceneIR* const* sets, std::size_t count);

// Whether a set to search exists: the single set of the update list, or the sets
// merged (welded within 0.1 m) into the merged set, which is rebuilt only when the
// hash of the list changed. False for no set or sets that cannot be merged.
bool mergeSceneIRs(SceneIRSets& sets, float unitsPerMetre);

}  // namespace kyxa
