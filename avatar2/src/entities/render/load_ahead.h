#pragma once

#include <cstddef>

#include "animation/prefetch_list.h"

namespace avatar::render {

// The render update's long loops (skinning matrices, the character-space table, the
// instance placement) note nothing while they run: every few steps they move the walk's
// loads of the next avatar on, so that those are spread over the update instead of
// left for its end.
inline void loadAheadEvery(std::size_t step) {
  constexpr std::size_t kStepsALoad = 16;
  constexpr std::size_t kLinesALoad = 12;
  if (step % kStepsALoad != kStepsALoad - 1) return;
  if (animation::PrefetchTrickle* trickle = animation::walkTrickle) trickle->issue(kLinesALoad);
}

}  // namespace avatar::render
