#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometric/block_allocator.h"
#include "geometric/box_bvh.h"
#include "geometric/hash_map.h"
#include "platform/memory.h"
#include "platform/random.h"
#include "propagation/group_budgets.h"
#include "mesh_simplification/regions/point_pair_path_cache.h"
#include "propagation/keep_out.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/scene_ir/scene_ir_query.h"
#include "propagation/scene_ir/scene_ir_sets.h"
#include "propagation/source_group.h"
#include "propagation/tracing/tracing_task.h"

struct kyxAudioControlVolume_;

namespace kyxa {

// What a full update hands its update stage besides the update-side snapshot: the
// context flags and the update time budget with the budget scale, taken from the
// settings copy of that update.
struct UpdateStageSettings {
  std::uint32_t flags = 0;
  float updateBudget = 0.05f;
  float budgetScale = 1.0f;
};

// What one scene's updates keep for propagation: the publish-side and update-side
// snapshots, the states of its sources and listeners, its source groups, the stamps,
// the measured times and the two quality scales.
struct PropagationState {
  // A listener's state, found by the listener's address.
  struct ListenerSlot {
    std::uint64_t key;
    std::unique_ptr<ListenerState> state;
  };

  // The state of a source id or a listener, created (stamp 0, estimates 1) when it
  // has none; null when memory is short (and for source id 0, which no source has).
  SourceState* sourceState(std::uint32_t id);
  ListenerState* listenerState(const void* listener);
  // The state of a source id, null when it has none.
  SourceState* findSourceState(std::uint32_t id);
  // Drops the states whose stamp is below the update stamp.
  void removeStaleStates();
  // Calls visit(state) for every source state, in the order they were made (a dropped
  // state's place goes to the next one made).
  template <class Visit>
  void forEachSourceState(Visit&& visit) {
    sources.forEach([&](std::uint32_t, std::unique_ptr<SourceState>& state) { visit(*state); });
  }

  PropagationSnapshot publish;
  PropagationSnapshot update;
  // Each source's state, owned by the map (the groups and snapshot entries hold its
  // address); the few listeners' states in a list.
  HashMap<std::unique_ptr<SourceState>> sources{0.75f};
  std::vector<ListenerSlot> listeners;
  BlockAllocator allocator;  // the groups' response bins; outlives the groups
  std::vector<std::unique_ptr<SourceGroup>> groups;  // slot number = index; null = free
  std::vector<std::uint32_t> freeGroupSlots;
  std::uint32_t liveGroups = 0;
  std::uint32_t updateStamp = 0;
  std::uint32_t fullUpdateStamp = 0;
  float publishTime = 0.0f;
  float traceTime = 0.0f;
  float impulseResponseTime = 0.0f;
  float publishScale = 1.0f;
  float traceScale = 1.0f;
  std::vector<GroupPriority> priorities;  // rebuilt by every full publish
  // The late-reverb estimate's copy of a histogram: the publish's and the update stage's.
  AlignedArray<float> publishReverbScratch;
  AlignedArray<float> updateReverbScratch;
  Random random{0x5eed};                  // the room estimates' rays
  const void* casterScene = nullptr;      // what the publish-side caster casts into
  const void* casterContext = nullptr;
  SceneIRSets sceneIRs;  // the usable sets the updates took
  // The update stage's settings, tracer and the paths it keeps between updates.
  UpdateStageSettings updateSettings;
  TracingContext tracing;
  PathCache tracedPaths{0.75f};
  KeepOutScratch keepOut;
  std::vector<kyxAudioControlVolume_*> controlVolumes;  // the enabled ones the last full snapshot took
  // Their world boxes' hierarchy, refreshed by full updates, and the update stage's
  // list of the volumes a box query found.
  BoxBVH controlVolumeHierarchy;
  std::vector<std::uint32_t> controlVolumeHits;
  // The scene impulse-response lookups: the update stage's settings and step (kept
  // by each full publish), the point-pair paths it keeps between updates, and the
  // update stage's and the publish's own scratch.
  SceneIRQuerySettings sceneIRSettings;
  float sceneIRStep = 0.0f;
  PointPairPathCache sceneIRPaths;
  SceneIRScratch sceneIRScratch;
  SceneIRScratch publishSceneIRScratch;
};

}  // namespace kyxa
