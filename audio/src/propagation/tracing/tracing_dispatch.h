#pragma once

#include <cstdint>

#include "propagation/tracing/tracing_task.h"

namespace kyxa {

struct PropagationSnapshot;

// One state per tracing thread, their random streams seeded from the clock unless
// the results must repeat (then every task reseeds from its target and first ray);
// each thread's path cache holds the path cache capacity; the worker pool gets the
// thread count.
void prepareTracingThreads(TracingContext& context, std::uint64_t workers, bool deterministic);

// Rays of a listener: scale x quality x the listener's ray-count multiplier x base,
// at least the minimum, divided by a measured estimate.
double listenerRayCount(const TracingSettings& settings, float multiplier, float estimate);

// A re-measured estimate g against the measured fraction l: l when l / g > 2.
float updatedEstimate(float measured, float estimate);

// Re-measures the listeners whose estimate is 0.1 or less with 20 probe walks each,
// cut over the tracing threads.
void splitListenerEstimates(TracingContext& context, PropagationSnapshot& snapshot, std::uint64_t limit);
// The same over the virtual sources.
void splitSourceEstimates(TracingContext& context, PropagationSnapshot& snapshot, std::uint64_t limit);

// The tracing stage: with tracing on (flag 0x2) the cached paths revalidated, the
// listener walks (after the source walks in the bidirectional mode, flag 0x4000)
// and the early-path summary, else the cached paths cleared and
// every active group's energy response emptied.
void tracePaths(TracingContext& context, PropagationSnapshot& snapshot, std::uint32_t flags);

// Cuts every listener's rays into at most W chunks, runs them inline (W < 2, or the
// update runs its tasks itself) or on the worker pool while collecting their
// streamed arrivals, and stores each listener's measured fraction of its segment
// budget as its estimate.
void dispatchListenerRays(TracingContext& context, PropagationSnapshot& snapshot, TracingKernel kernel);

// The same cut over the traced virtual sources of the traced listeners, each with
// its rows of stored vertices; the measured fraction becomes the entry's estimate.
void dispatchSourceRays(TracingContext& context, PropagationSnapshot& snapshot, TracingKernel kernel);

// Waits until every queued job has settled (run, or dropped by a stop of the pool)
// while draining their full arrival buffers into the groups, then drains the rest and
// merges the workers' path caches in worker order.
void collectTracingResults(TracingContext& context, PropagationSnapshot& snapshot);

}  // namespace kyxa
