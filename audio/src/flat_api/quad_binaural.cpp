// Stateless panning between four pre-rendered stereo blocks by the listener's heading.
#include <algorithm>
#include <cmath>

#include "flat_api/flat_context.h"

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ProcessQuadBinaural(const float* front, const float* right, const float* back,
                                                            const float* left, float forwardX, float, float forwardZ,
                                                            int32_t frames, float* output) {
  if (!front || !right || !back || !left || !output) return KyxHQ::kFlatInvalid;
  constexpr float kTwoPi = 6.2831853f, kQuarter = 1.5707963f;
  // Heading 0 looks along negative z and grows towards positive x, so forward (1, 0, 0) gives a
  // quarter turn and selects the right block.
  float a = std::atan2(forwardX, -forwardZ);
  if (a < 0) a += kTwoPi;
  if (!(a >= 0 && a <= kTwoPi)) return KyxHQ::kFlatFailed;
  // An angle of 2.0 gives k = 1 and f = 0.27, mixing 73% right with 27% back. The clamp keeps a
  // full turn at k = 3, f = 1, which is the front block again.
  const int k = std::clamp(int(a / kQuarter), 0, 3);
  const float f = (a - float(k) * kQuarter) / kQuarter;
  const float* blocks[4] = {front, right, back, left};
  const float* from = blocks[k];
  const float* to = blocks[(k + 1) % 4];
  for (std::int64_t i = 0; i < 2 * std::int64_t(frames); ++i) output[i] = (1 - f) * from[i] + f * to[i];
  return 0;
}

}  // extern "C"
