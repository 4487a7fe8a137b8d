#pragma once

#include <cstdint>

#include "propagation/propagation_snapshot.h"
#include "propagation/tracing/diffraction_path.h"
#include "propagation/tracing/chain_connection.h"
#include "propagation/tracing/tracing_task.h"
#include "propagation/vector_math.h"

// The two directions of the diffraction connections, for the connection and the
// edge search that share them.

namespace kyxa {

inline void leaveMarker(PathCache& cache, std::uint32_t key) {
  if (!cache.find(key)) cache.acquire(key, 0.0f);
}

// What differs between the two directions: the receiver records, their point, the
// key, the path energy and the order of the stored key list.
struct TowardSources {
  using Entry = SourceEntry;
  static const Entry* receiver(const PathTracingTask& task, std::uint32_t slot) { return task.receivers + slot; }
  static void point(const Entry& source, float out[4]) {
    for (int i = 0; i < 3; ++i) out[i] = (source.boundsMin[i] + source.boundsMax[i]) * 0.5f;
    out[3] = 0.0f;
  }
  static std::uint32_t key(const DiffractionPath& path) { return path.forwardKey(); }
  static constexpr auto connect = connectToSource;
  static bool evaluate(const PropagationSnapshot& snapshot, const DiffractionPath& path, const Entry& source,
                       const float position[4], float energy[4], float* delay, float* length) {
    return evaluateDiffractedPath(snapshot, path, source, position, energy, delay, length);
  }
  static void store(PathRecord& record, const DiffractionPath& path) {
    record.groupSlot = path.groupSlot;
    record.count = path.count;
    for (std::uint32_t i = 0; i < path.count; ++i) record.entries[i] = path.entries[i];
  }
};

struct TowardListeners {
  using Entry = ListenerEntry;
  static const Entry* receiver(const PathTracingTask& task, std::uint32_t slot) { return task.listener + slot; }
  static void point(const Entry& listener, float out[4]) {
    const float centre[4] = {0, 0, 0, 0};
    listener.toWorld(centre, out);
    out[3] = 0.0f;
  }
  static std::uint32_t key(const DiffractionPath& path) { return path.reverseKey(); }
  static constexpr auto connect = connectToListener;
  static bool evaluate(const PropagationSnapshot& snapshot, const DiffractionPath& path, const Entry& listener,
                       const float position[4], float energy[4], float* delay, float* length) {
    return evaluateDiffractedPathToListener(snapshot, path, listener, position, energy, delay, length);
  }
  static void store(PathRecord& record, const DiffractionPath& path) {
    record.setVerticesReversed(path.groupSlot, path.count, path.entries);
  }
};

// The edge search of edge_search.cpp over one direction.
template <class Side>
bool searchEdges(const PathTracingTask& task, std::uint32_t slot, const float position[4], PathCache& cache,
                 TracingThreadState& scratch);

}  // namespace kyxa
