#pragma once

#include <cstdint>

#include "geometric/render_states.h"

namespace kyxa {

// Adds the listener's harmonic mix of one step into the first `channels` target
// channels: the harmonics themselves for an ambisonic layout, the per-harmonic
// binaural rows after the HRTF convolution, else the decode matrix, cross-faded from
// the applied copy to the newest one over the listener's remaining fade time.
void decodeListenerMix(ListenerRenderState& listener, float* const* target, std::uint64_t channels,
                       std::uint64_t frames, float sampleRate);

}  // namespace kyxa
