#include "rendering/render_mixing.h"

namespace kyxa {
namespace {

template <class Apply>
void ramp(std::uint64_t frames, float from, float to, Apply apply) {
  if (from == to || frames == 0) {
    for (std::uint64_t f = 0; f < frames; ++f) apply(f, to);
    return;
  }
  const float step = (to - from) / float(frames);
  for (std::uint64_t f = 0; f < frames; ++f) apply(f, from + step * float(f + 1));
}

}  // namespace

void addRamped(float* out, const float* in, std::uint64_t frames, float from, float to) {
  ramp(frames, from, to, [&](std::uint64_t f, float gain) { out[f] += gain * in[f]; });
}

void copyRamped(float* out, const float* in, std::uint64_t frames, float from, float to) {
  ramp(frames, from, to, [&](std::uint64_t f, float gain) { out[f] = gain * in[f]; });
}

void scaleRamped(float* samples, std::uint64_t frames, float from, float to) {
  ramp(frames, from, to, [&](std::uint64_t f, float gain) { samples[f] *= gain; });
}

}  // namespace kyxa
