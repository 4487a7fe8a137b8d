#pragma once

#include <cstdint>

#include "propagation/tracing/tracing_task.h"

namespace kyxa {

// The walk of one source ray: no connections at its surfaces, each hit stored in
// the ray's row of the task's vertex buffer; its diffraction chains are connected
// to the listener. Answers the casts made.
std::uint64_t walkFromSource(const PathTracingTask& task, std::uint32_t row, TracingThreadState& scratch);
// The task's source rays, each filling the row of its index among the target's rays.
void runSourceRays(const PathTracingTask& task, TracingThreadState& scratch);

// The listener walk that keeps the running densities and connects every surface
// hit both to a stored vertex of each source's walks and to the source itself, the
// two weighted against each other.
std::uint64_t walkFromListenerBidirectional(const PathTracingTask& task, TracingThreadState& scratch);
void runBidirectionalListenerRays(const PathTracingTask& task, TracingThreadState& scratch);

// Job kernels of the bidirectional mode.
void sourceWalkJob(TracingContext& context, const PathTracingTask& task);
void listenerWalkJob(TracingContext& context, const PathTracingTask& task);

}  // namespace kyxa
