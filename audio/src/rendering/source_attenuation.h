#pragma once

struct kyxAudioSource2_;

namespace kyxa {

// The source's distance attenuation at `distance` (scene units) by its mode, near
// and far distances (scaled by `scale`), with `offset` keeping the laws finite at
// the near distance: 1 the range window alone, 2 inverse distance, 3 inverse
// square, 5 the host's callback (without the window), any other inverse root.
float evaluateAttenuation(kyxAudioSource2_& source, float distance, float offset, float scale);

}  // namespace kyxa
