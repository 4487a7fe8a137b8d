#pragma once

namespace kyxa {

struct PropagationState;
class ThreadPool;

// The propagation part of a full update's update stage, over the update-side
// snapshot, with the worker pool the tracer's jobs run on: the trace quality scale
// from the last stage's times, then with scene impulse responses (flag 0x10000) and
// usable sets the groups filled from the sets, else with ray-traced propagation
// (flag 0x4000000) the tracer's threads prepared and the paths traced, else every
// group's energy response emptied. Stores the trace time.
void traceUpdate(PropagationState& state, ThreadPool& workers);

}  // namespace kyxa
