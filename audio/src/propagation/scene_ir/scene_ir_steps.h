#pragma once

namespace kyxa {

struct ContextParameters;
struct EngineSettings;
struct PropagationState;

// The publish's lookup, after the group responses are published: with scene impulse
// responses and publish lookups on (flags 0x10000 and 0x40000) and sets in the update
// list, the groups this publish created are filled from the sets, dt seconds after
// the last. A full publish also keeps the settings and the step (its accumulated
// time) for the update stage it hands over to.
void publishSceneIRStep(PropagationState& state, const ContextParameters& parameters, const EngineSettings& engine,
                        float dt, float accumulated, bool full);

// The update stage's lookup in place of the tracer: with scene impulse responses on
// (flag 0x10000 of the update's flags) and sets in the update list, every listener's
// groups of the update-side snapshot are filled from the sets; answers false, doing
// nothing, otherwise.
bool traceSceneIRStep(PropagationState& state);

}  // namespace kyxa
