#pragma once

#include <cstdint>

#include "geometric/render_states.h"
#include "rendering/render_list.h"

namespace kyxa {

// Sums the pair's source entries for one step of `frames` frames (`seconds` long)
// into channel 0 of its `mix`, sized to at least `channels` channels with the
// others cleared. Each entry reads its source's newest block once, by its own read
// position, so every listener hears every source; entries of a reset or deleted
// source are dropped, and entries the scene no longer lists fade out and go. False
// when `mix` cannot grow (the pair then sits the step out).
bool mixPairSources(RenderPair& pair, std::uint64_t channels, std::uint64_t frames, float seconds,
                    const RenderFadeTimes& fades);

}  // namespace kyxa
