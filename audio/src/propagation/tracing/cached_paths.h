#pragma once

#include <cstdint>

#include "propagation/tracing/tracing_task.h"

namespace kyxa {

struct PropagationSnapshot;

// Re-evaluates every cached path against this update's geometry and positions:
// paths whose group, objects or edges are gone leave the cache at once; those that
// no longer connect keep their record with priority 0 until the summary; the rest
// get their new energy, delay and priority, counted in their group.
void revalidateCachedPaths(TracingContext& context, PropagationSnapshot& snapshot);

// Removes the dropped paths and writes each virtual source's earliest path (class-1
// paths first) as a one-bin early-path response, blended with the previous one by
// the group's coarse gain; with flag 0x2000 capped at the free-field level.
void summariseEarlyPaths(TracingContext& context, PropagationSnapshot& snapshot, std::uint32_t flags,
                         float responseLength);

}  // namespace kyxa
