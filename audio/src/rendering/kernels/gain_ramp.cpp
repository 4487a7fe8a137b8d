/*
 * Applies a gliding gain to blocks of samples, either adding a scaled source, copying one with
 * scaling, or scaling in place. Each operation hands two lambdas to run, one for a moving gain and
 * one for a steady gain, and run splits the block between them. The ramp state is written back
 * after the last channel, so the next block continues where this one ended. advance moves the same
 * state without touching samples; using both for one block would move the ramp twice.
 */
#include "rendering/kernels/gain_ramp.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "QuenbyXRAudioRecords.h"
#include "dsp/simd/kernels.h"

namespace kyxa {
namespace {

// One kernel family per operation: ramped(channel, offset, count, gain cell, step)
// and constant(channel, offset, count, gain), the latter also handling gain 1.
template <class Ramped, class Constant>
void run(GainRamp& ramp, std::uint64_t n, std::uint64_t channels, float rate, Ramped ramped, Constant constant) {
  if (!(ramp.current == ramp.target)) {
    const float blockTime = float(n) * reciprocalEstimate(rate);
    // Gain change per frame: the distance left divided by the frames left.
    const float step = (ramp.target - ramp.current) * reciprocalEstimate(ramp.remaining * rate);
    if (ramp.remaining > blockTime) {
      float reached = ramp.current;
      // Each channel restarts from the same gain, so the channels stay in step; the state moves
      // once, after the loop.
      for (std::uint64_t c = 0; c < channels; ++c) {
        reached = ramp.current;
        ramped(c, 0, n, &reached, step);
      }
      ramp.current = reached;
      ramp.remaining -= blockTime;
      return;
    }
    // The ramp ends inside this block, at frame k. With 0.005 s left and 480 frames at 48000 Hz
    // (0.01 s), k is about 240, and the other frames get the target gain.
    std::uint64_t k = std::uint64_t(ramp.remaining / blockTime * float(n));
    // Float rounding must not push k past n, or the unsigned n - k would wrap.
    if (k > n) k = n;
    for (std::uint64_t c = 0; c < channels; ++c) {
      float g = ramp.current;
      ramped(c, 0, k, &g, step);
      constant(c, k, n - k, ramp.target);
    }
    // Lands exactly on the target, dropping the rounding error of the steps.
    ramp.current = ramp.target;
  } else {
    for (std::uint64_t c = 0; c < channels; ++c) constant(c, 0, n, ramp.current);
  }
  // startFade sets a new time only when this is exactly 0.
  ramp.remaining = 0.0f;
}

void mixConstant(float* dst, const float* src, std::uint64_t count, float gain) {
  if (gain == 1.0f) {
    simd::add(dst, src, count);
  } else {
    simd::multiplyAdd(dst, src, gain, count);
  }
}

template <class Destination>
void mixRun(GainRamp& ramp, Destination destination, const SampleBuffer& source, std::uint64_t sourceFirst,
            std::uint64_t n, std::uint64_t channels, float rate) {
  run(
      ramp, n, channels, rate,
      [&](std::uint64_t c, std::uint64_t at, std::uint64_t count, float* g, float step) {
        simd::multiplyAddRamped(destination(c) + at, source.channel(c) + sourceFirst + at, g, step, count);
      },
      [&](std::uint64_t c, std::uint64_t at, std::uint64_t count, float gain) {
        mixConstant(destination(c) + at, source.channel(c) + sourceFirst + at, count, gain);
      });
}

}  // namespace

float GainRamp::advance(float seconds) {
  if (remaining > 0.0f) {
    // From 0 to 1 with 0.04 s left, a 0.01 s step covers a quarter of the distance and gives 0.25;
    // the next covers a third of the remaining 0.75 and gives 0.5, so the glide is linear.
    const float step = std::min(remaining, seconds);
    current += (target - current) * (step / remaining);
    remaining -= step;
  }
  // Without time left the gain jumps to its target, so a caller that wants a fade calls startFade
  // first.
  if (remaining <= 0.0f) {
    remaining = 0.0f;
    current = target;
  }
  return current;
}

float reciprocalEstimate(float x) {
  const float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
  // For x = 4 and an estimate of 0.2499 this gives 0.2499 * 1.0004, about 0.25. Zero and infinity
  // give NaN, because x * r is then zero times infinity.
  return r * (2.0f - x * r);
}

void GainRamp::mixInto(SampleBuffer& destination, std::uint64_t destinationFirst, const SampleBuffer& source,
                       std::uint64_t sourceFirst, std::uint64_t n, std::uint64_t channels, float rate) {
  mixRun(
      *this, [&](std::uint64_t c) { return destination.channel(c) + destinationFirst; }, source, sourceFirst, n,
      channels, rate);
}

void GainRamp::mixIntoChannels(const kyxAudioBuffer& destination, std::uint64_t destinationFirst,
                               const SampleBuffer& source, std::uint64_t sourceFirst, std::uint64_t n,
                               std::uint64_t channels, float rate) {
  mixRun(
      *this, [&](std::uint64_t c) { return destination.channels[c] + destinationFirst; }, source, sourceFirst, n,
      channels, rate);
}

void GainRamp::copyInto(SampleBuffer& destination, std::uint64_t destinationFirst, const SampleBuffer& source,
                        std::uint64_t sourceFirst, std::uint64_t n, std::uint64_t channels, float rate) {
  auto dst = [&](std::uint64_t c) { return destination.channel(c) + destinationFirst; };
  auto src = [&](std::uint64_t c) { return source.channel(c) + sourceFirst; };
  run(
      *this, n, channels, rate,
      [&](std::uint64_t c, std::uint64_t at, std::uint64_t count, float* g, float step) {
        simd::multiplyRamped(dst(c) + at, src(c) + at, g, step, count);
      },
      [&](std::uint64_t c, std::uint64_t at, std::uint64_t count, float gain) {
        // At gain 1 the samples are copied as they are, and left alone when source and destination
        // coincide; memcpy does not allow overlapping ranges.
        if (gain != 1.0f) {
          simd::multiply(dst(c) + at, src(c) + at, gain, count);
        } else if (count > 0 && dst(c) != src(c)) {
          std::memcpy(dst(c) + at, src(c) + at, count * sizeof(float));
        }
      });
}

void GainRamp::apply(const kyxAudioBuffer& buffer, std::uint64_t first, std::uint64_t n, std::uint64_t channels,
                     float rate) {
  auto samples = [&](std::uint64_t c) { return buffer.channels[c] + first; };
  run(
      *this, n, channels, rate,
      [&](std::uint64_t c, std::uint64_t at, std::uint64_t count, float* g, float step) {
        simd::scaleRamped(samples(c) + at, g, step, count);
      },
      [&](std::uint64_t c, std::uint64_t at, std::uint64_t count, float gain) {
        if (gain != 1.0f) simd::scale(samples(c) + at, gain, count);
      });
}

}  // namespace kyxa
