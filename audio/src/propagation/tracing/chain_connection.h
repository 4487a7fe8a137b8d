#pragma once

#include <cstdint>

#include "propagation/tracing/tracing_task.h"

namespace kyxa {

// Evaluates the chain as it stands against the receiver at `position` and stores it
// under the key (its band-0 energy as priority). Receivers on the wrong side of the
// last edge fail without touching the cache; any later failure, or a cache full of
// stronger paths, leaves a marker for the key instead.
bool connectToSource(const PathTracingTask& task, std::uint32_t receiverIndex, std::uint32_t key,
                     const SourceEntry& source, const float position[4], DiffractionPath& path, PathCache& cache);
// The same for a chain that starts at a source; stored from the listener end.
bool connectToListener(const PathTracingTask& task, std::uint32_t receiverIndex, std::uint32_t key,
                       const ListenerEntry& listener, const float position[4], DiffractionPath& path,
                       PathCache& cache);

// Searches the edge graph of the chain's last object for a continuation of up to
// ten vertices in all that connects to the receiver in the task's slot; every
// continuation tried leaves a path or a marker. The chain is as before afterwards.
bool searchToSource(const PathTracingTask& task, std::uint32_t slot, const float position[4], PathCache& cache,
                    TracingThreadState& scratch);
bool searchToListener(const PathTracingTask& task, std::uint32_t slot, const float position[4], PathCache& cache,
                      TracingThreadState& scratch);

// For each receiver of the task below its path limit whose chain key is not cached:
// the connection as the chain stands, else the search of the edge graph, counting
// each stored path in the receiver's group and leaving a marker for the key.
void connectChainToSources(const PathTracingTask& task, PathCache& cache, TracingThreadState& scratch);
void connectChainToListeners(const PathTracingTask& task, PathCache& cache, TracingThreadState& scratch);

}  // namespace kyxa
