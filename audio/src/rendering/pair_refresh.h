#pragma once

#include <cstdint>

#include "geometric/render_states.h"
#include "propagation/direct_response.h"
#include "rendering/render_list.h"

namespace kyxa {

// Confirms one source of a pair for the update: finds its entry by generation or
// appends one (reading from the state's newest block, counted in its references),
// stamps it and aims its gain at `target`. A new entry of a state that no other
// pair uses starts at the target, with no fade-in. False when the entry cannot be
// appended.
bool refreshPairSource(RenderPair& pair, SourceRenderState& state, float target, std::uint32_t updateId);

// Switches the pair to the update's render-mode bits, fading the routes with the
// mode-switch and direct-route times; `previousMode` follows the mode once all three
// routes are within one sample of their end. Answers whether the switch changes the
// route (bits 0 and 1 of the previous and new modes differ).
bool switchRenderMode(RenderPair& pair, std::uint32_t mode, const RenderFadeTimes& fades);

// A parametric pair's direct-path renderer, made on first use for the listener's
// harmonics with its ring allocated here rather than on the audio thread: the ring
// holds the band-split send of the pair's late reverberation even when no path is
// refreshed. False when memory is short.
bool prepareDirectPath(RenderPair& pair, std::uint64_t harmonics, float sampleRate,
                       const CrossoverFilterBank& crossover);

// A parametric pair's direct path: its renderer prepared as above, then its diffuse
// path takes the direct response's delay (at most the renderer's reach), band gains
// and directions, stamped with the pair's update (snapped for a fresh pair). False
// when memory is short.
bool refreshDirectPath(RenderPair& pair, const DirectResponse& direct, float energyScale, std::uint64_t harmonics,
                       float sampleRate, const CrossoverFilterBank& crossover);

}  // namespace kyxa
