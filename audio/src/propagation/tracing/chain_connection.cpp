/*
 * Joins a diffraction chain to a source or a listener and stores the result in the path cache. One
 * pair of templates serves both directions, with a Side type supplying the receiver, its key, the
 * energy evaluation and the order of the stored entries. For each receiver the chain is tried as
 * it stands, and the edge graph is searched for a longer one only when that fails. Keys that gave
 * no path get a marker, so connectChain skips them for as long as the marker stays cached.
 */
#include "propagation/tracing/chain_connection.h"

#include <atomic>

#include "propagation/tracing/chain_sides.h"

#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

template <class Side>
bool connect(const PathTracingTask& task, std::uint32_t receiverIndex, std::uint32_t key,
             const typename Side::Entry& entry, const float position[4], DiffractionPath& path, PathCache& cache) {
  if (path.count == 0) return false;
  const PropagationSnapshot& snapshot = *task.snapshot;
  const float u = snapshot.unitsPerMetre;
  const DiffractionVertex& last = path.vertices[path.count - 1];
  if (!last.admits(position, kSideToleranceMetres * u, u)) return false;
  float arrival[4];
  const std::uint32_t validity = path.refine(snapshot, position, task.rayOffset, u, arrival);
  float energy[4];
  float delay = 0.0f;
  float length = 0.0f;
  if (validity != 0 && Side::evaluate(snapshot, path, entry, position, energy, &delay, &length)) {
    if (PathRecord* record = cache.acquire(key, energy[0])) {
      // `last` refers into the path, so its apex is the one refine has just solved for this
      // position; the direction points from the receiver to it.
      for (int i = 0; i < 4; ++i) record->direction[i] = last.apex[i] - position[i];
      prop::normalise3(record->direction);
      for (int b = 0; b < 4; ++b) record->energy[b] = energy[b];
      Side::store(*record, path);
      record->delay = delay;
      record->length = length;
      record->receiverIndex = receiverIndex;
      record->validity = validity;
      return true;
    }
  }
  leaveMarker(cache, key);
  return false;
}

template <class Side>
void connectChain(const PathTracingTask& task, PathCache& cache, TracingThreadState& scratch) {
  DiffractionPath& path = scratch.path;
  for (std::uint32_t i = 0; i < task.receiverCount; ++i) {
    SourceGroup* group = task.results[i];
    if (!group) continue;
    std::atomic_ref<std::uint64_t> paths(group->pathCount);
    // The count is read here and raised only after a success, so the limit decides whether work on
    // a receiver starts.
    if (paths.load(std::memory_order_relaxed) >= task.receiverPathLimit) continue;
    // The key is computed from the group slot, so the slot must be set first.
    path.groupSlot = group->slot;
    const std::uint32_t key = Side::key(path);
    if (cache.find(key)) continue;
    const typename Side::Entry& entry = *Side::receiver(task, i);
    float position[4];
    Side::point(entry, position);
    // The record takes the index offset by receiverBase, the search the task's own slot: with base
    // 8 and slot 3, 11 is stored but 3 is searched.
    if (connect<Side>(task, task.receiverBase + i, key, entry, position, path, cache) ||
        searchEdges<Side>(task, i, position, cache, scratch)) {
      paths.fetch_add(1, std::memory_order_relaxed);
    }
    // connect leaves nothing when the side test fails, and the search works on longer chains, so
    // this chain's own key is marked here. After a direct success the key is already present and
    // nothing changes.
    leaveMarker(cache, key);
  }
}

}  // namespace

bool searchToSource(const PathTracingTask& task, std::uint32_t slot, const float position[4], PathCache& cache,
                    TracingThreadState& scratch) {
  return searchEdges<TowardSources>(task, slot, position, cache, scratch);
}

bool searchToListener(const PathTracingTask& task, std::uint32_t slot, const float position[4], PathCache& cache,
                      TracingThreadState& scratch) {
  return searchEdges<TowardListeners>(task, slot, position, cache, scratch);
}

bool connectToSource(const PathTracingTask& task, std::uint32_t receiverIndex, std::uint32_t key,
                     const SourceEntry& source, const float position[4], DiffractionPath& path, PathCache& cache) {
  return connect<TowardSources>(task, receiverIndex, key, source, position, path, cache);
}

bool connectToListener(const PathTracingTask& task, std::uint32_t receiverIndex, std::uint32_t key,
                       const ListenerEntry& listener, const float position[4], DiffractionPath& path,
                       PathCache& cache) {
  return connect<TowardListeners>(task, receiverIndex, key, listener, position, path, cache);
}

void connectChainToSources(const PathTracingTask& task, PathCache& cache, TracingThreadState& scratch) {
  connectChain<TowardSources>(task, cache, scratch);
}

void connectChainToListeners(const PathTracingTask& task, PathCache& cache, TracingThreadState& scratch) {
  connectChain<TowardListeners>(task, cache, scratch);
}

}  // namespace kyxa
