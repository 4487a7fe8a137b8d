#pragma once

#include <cstdint>

#include "propagation/tracing/tracing_task.h"

namespace kyxa {

struct MaterialResponse;

// The random walk of one listener ray: emitted from the listener, reflected
// diffusely or specularly at every surface, each vertex connected to the task's
// sources. Answers the casts made.
std::uint64_t walkFromListener(const PathTracingTask& task, TracingThreadState& scratch);

// The task's rays through the listener walk; streams full arrival buffers back when
// the task has a condition. Adds the casts to the task's target counter.
void runListenerRays(const PathTracingTask& task, TracingThreadState& scratch);

// The task's diffuse probe walks; adds their casts to the task's target counter.
void runProbeWalks(TracingContext& context, TracingThreadState& scratch, const PathTracingTask& task);

// Job kernels: the state of the calling worker (the first one inline), then the walks.
void plainListenerWalkJob(TracingContext& context, const PathTracingTask& task);
void probeWalkJob(TracingContext& context, const PathTracingTask& task);

}  // namespace kyxa
