#pragma once

namespace kyxa {

struct PropagationState;
struct PropagationSnapshot;
class ThreadPool;

// The propagation part of a full update's update stage, over the update-side
// snapshot, with the worker pool the tracer's jobs run on: with scene impulse
// responses (flag 0x10000) and usable sets the groups filled from the sets, else with
// ray-traced propagation (flag 0x4000000) the trace quality scale adapted to the last
// stage's times and the paths traced, else every group's energy response emptied;
// then the control volumes. The caller measures the stage's trace and
// impulse-response times into the state.
void traceUpdate(PropagationState& state, ThreadPool& workers);

// The mean estimate of the snapshot's listener and virtual-source entries; 0 without
// entries.
float meanEntryEstimate(const PropagationSnapshot& snapshot);

}  // namespace kyxa
