/*
 * Applies a linear or constant gain to a block of samples by handing it to one of two simd
 * kernels. Equal ends take the constant kernel, other ends the ramped one, and an empty block
 * returns before the division by its frame count.
 */
#include "rendering/render_mixing.h"

#include "dsp/simd/kernels.h"

namespace kyxa {
namespace {

// The block kernels' ramps start at their first gain; these reach `to` at the last frame.
float rampStep(std::uint64_t frames, float from, float to) { return (to - from) / float(frames); }

}  // namespace

void addRamped(float* out, const float* in, std::uint64_t frames, float from, float to) {
  if (frames == 0) return;
  if (from == to) return simd::multiplyAdd(out, in, to, frames);
  const float step = rampStep(frames, from, to);
  // The first frame already carries one step: from 0 to 1 over 4 frames the gains are 0.25, 0.5,
  // 0.75 and 1.
  float gain = from + step;
  simd::multiplyAddRamped(out, in, &gain, step, frames);
}

void copyRamped(float* out, const float* in, std::uint64_t frames, float from, float to) {
  if (frames == 0) return;
  if (from == to) return simd::multiply(out, in, to, frames);
  const float step = rampStep(frames, from, to);
  float gain = from + step;
  simd::multiplyRamped(out, in, &gain, step, frames);
}

void scaleRamped(float* samples, std::uint64_t frames, float from, float to) {
  if (frames == 0) return;
  if (from == to) return simd::scale(samples, to, frames);
  const float step = rampStep(frames, from, to);
  float gain = from + step;
  simd::scaleRamped(samples, &gain, step, frames);
}

}  // namespace kyxa
