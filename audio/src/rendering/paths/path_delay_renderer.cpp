/*
 * Renders the paths of a source from one shared ring of band-split signal. An update function
 * gives each path a target delay, target gains and a stamp; write then puts a block into the ring,
 * and render reads that same block once per path, moving delay and gains towards their targets.
 * write has to come before render, because it shapes the ring and sets blockStart_, from which the
 * reads are measured. A path whose stamp falls behind stamp_ is faded to zero and freed by
 * renderPath.
 */
#include "rendering/paths/path_delay_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rendering/kernels/flush_to_zero.h"

namespace kyxa {
namespace {

constexpr float kTiny = 1e-15f;
// The fastest delay growth that still moves the read point forward.
const float kRateBelowOne = std::nextafter(1.0f, 0.0f);

}  // namespace

void BandFilterBank::process(const CrossoverFilterBank& coefficients, CrossoverState& state, float* out,
                             const float* in, std::uint64_t count) {
  FlushToZero flush;
  state.process(coefficients, in, out, count);
}

bool PathDelayRenderer::configure(const Config& config, float fadeTime, float rampTime) {
  Config shaped = config;
  // Set whatever the caller asked for, since the ring is indexed here in frames of four band
  // lanes.
  shaped.tapStride = 4;
  if (!MultiTapDelay::configure(shaped)) return false;
  fadeTime_ = fadeTime;
  rampTime_ = rampTime;
  return true;
}

bool PathDelayRenderer::write(const CrossoverFilterBank& coefficients, const SampleBuffer& input,
                              std::uint64_t frames) {
  const std::uint64_t channels = config_.channels, length = ringLength_;
  if (length == 0 || input.channels() < channels || input.frames() < frames) return false;
  // A new shape discards the history: old samples would lie at the wrong offsets, and the filter
  // states would carry on from a signal no longer in the ring.
  if (channels != ringChannels_ || length != ringFrames_) {
    if (!ring_.resize(channels * length * 4) || !filters_.resize(channels)) return false;
    ring_.zero();
    for (auto& state : filters_) state.clear();
    ringChannels_ = channels;
    ringFrames_ = length;
    writePosition_ = 0;
  }
  // Kept for the reads, which start from the beginning of this block after writePosition_ has
  // moved past it.
  blockStart_ = writePosition_;
  for (std::uint64_t c = 0; c < channels; ++c) {
    float* ring = ring_.data() + c * length * 4;
    const float* in = input.channel(c);
    std::uint64_t position = writePosition_, done = 0;
    while (done < frames) {
      // Split at the ring's end: with a length of 1000, a position of 900 and 256 frames, the
      // pieces are 100 and 156, and the next block starts at 156.
      const std::uint64_t piece = std::min(frames - done, length - position);
      BandFilterBank::process(coefficients, filters_[c], ring + position * 4, in + done, piece);
      done += piece;
      position = (position + piece) % length;
    }
  }
  writePosition_ = (writePosition_ + frames) % length;
  return true;
}

bool PathDelayRenderer::render(SampleBuffer& output, std::uint64_t frames) {
  if (frames == 0 || ringChannels_ == 0 || output.channels() < config_.rows || output.frames() < frames) return false;
  if (!bands_.resize(ringChannels_ * frames * 4)) return false;
  taps_.forEach([&](std::uint32_t key, Tap& tap) { renderPath(key, tap, output, frames); });
  return true;
}

void PathDelayRenderer::renderPath(std::uint32_t key, Tap& tap, SampleBuffer& output, std::uint64_t frames) {
  const float rate = config_.sampleRate;
  const float u = float(frames) / rate;
  const std::uint64_t outputs = config_.rows;
  // Starts the fade-out once; the flag keeps later blocks from restarting its time. An update that
  // reaches the path again overwrites the flags and so cancels the fade, going on from the gains
  // reached.
  if (tap.stamp < stamp_ && !(tap.flags & kFading)) {
    tap.flags |= kFading;
    tap.renderValue = fadeTime_;
    for (std::uint64_t o = 0; o < outputs; ++o) std::fill_n(gainsOf(o, tap.slot) + 4, 4, 0.0f);
  }

  // Delay glide: snap within half a frame, else move halfway at a bounded rate; an
  // own rate above the limit is used as given, kept below 1 s/s so that the read
  // point still advances.
  float move = 0.0f;
  if (std::fabs(tap.targetDelay - tap.currentDelay) <= 0.5f / rate) {
    tap.currentDelay = tap.targetDelay;
  } else {
    float v = ((tap.currentDelay + tap.targetDelay) / 2 - tap.currentDelay) / u;
    v = std::clamp(v, -config_.maxRate, config_.maxRate);
    if (std::fabs(tap.rateHint) > config_.maxRate) v = tap.rateHint;
    move = std::min(v, kRateBelowOne) * u;
  }
  // An own rate ignores where the target lies, so the move is cut here to keep the delay between 0
  // and maxDelay.
  if (tap.currentDelay + move > config_.maxDelay) move = config_.maxDelay - tap.currentDelay;
  if (tap.currentDelay + move < 0.0f) move = -tap.currentDelay;
  // Ring frames to advance per output frame. For 480 frames at 48000 Hz, a delay growing by 0.001
  // s gives 1 - 48 / 480 = 0.9, which lowers the pitch. The lower bound keeps the step above 0
  // despite rounding.
  const float step = std::max(1.0f - rate * move / float(frames), 1.0e-6f);
  const float length = float(ringFrames_);
  for (std::uint64_t c = 0; c < ringChannels_; ++c) {
    // Uses the delay from before this block's move, as the step already covers the move;
    // currentDelay must therefore not be advanced until the reads are done.
    float start = float(blockStart_) - tap.currentDelay * rate;
    if (start < 0.0f) start += length;
    readInterpolated4(bands_.data() + c * frames * 4, ring_.data() + c * ringFrames_ * 4, start, length, step,
                      frames);
  }
  tap.currentDelay += move;

  const float d = tap.renderValue;
  // The share of the remaining ramp that falls in this block. With 0.005 s left and blocks of
  // 0.002 s it is 0.4, then 2/3, then 1, which adds up to a straight line. With no time left it is
  // 0 and the gains hold.
  const float e = d > 0.0f ? std::min(u / d, 1.0f) : 0.0f;
  for (std::uint64_t o = 0; o < outputs; ++o) {
    float* g = gainsOf(o, tap.slot);
    bool moving = g[0] + g[1] + g[2] + g[3] != 0.0f;
    for (int b = 0; b < 4; ++b) moving = moving || g[4 + b] != g[b];
    if (!moving) continue;
    // Outputs beyond the ring's channels read its last one, so a mono ring feeds every output with
    // its own gains.
    const float* band = bands_.data() + std::min(o, ringChannels_ - 1) * frames * 4;
    float delta[4], current[4] = {g[0], g[1], g[2], g[3]};
    for (int b = 0; b < 4; ++b) delta[b] = (g[4 + b] - g[b]) * e / float(frames);
    float* out = output.channel(o);
    for (std::uint64_t i = 0; i < frames; ++i) {
      const float* f = band + 4 * i;
      out[i] += current[0] * f[0] + current[1] * f[1] + current[2] * f[2] + current[3] * f[3];
      for (int b = 0; b < 4; ++b) current[b] += delta[b];
    }
    // Stores the gains reached, so that the next block continues without a jump.
    std::copy_n(current, 4, g);
  }

  // The ramp ends within this block. For a stale path that was the fade-out, so it can be freed;
  // the tap must not be touched after freeTap.
  if (d <= u) {
    tap.renderValue = 0.0f;
    if (tap.stamp < stamp_) freeTap(key);
  } else if (d > 0.0f) {
    tap.renderValue = d - u;
  }
}

bool PathDelayRenderer::process(const CrossoverFilterBank& coefficients, const SampleBuffer& input,
                                SampleBuffer& output, std::uint64_t frames) {
  return write(coefficients, input, frames) && render(output, frames);
}

MultiTapDelay::Tap* PathDelayRenderer::acquirePath(std::uint32_t key, float initialDelay) {
  // A known path keeps its current delay and glides to the new one; initialDelay counts only for a
  // new path.
  if (Tap* tap = findTap(key)) {
    tap->stamp = stamp_;
    return tap;
  }
  Tap* tap = allocateTap(key);
  if (!tap) return nullptr;
  tap->currentDelay = initialDelay;
  // Clears current and target gains, so the path starts from silence whatever the slot held
  // before.
  for (std::uint64_t o = 0; o < config_.rows; ++o) std::fill_n(gainsOf(o, tap->slot), 8, 0.0f);
  tap->stamp = stamp_;
  return tap;
}

void PathDelayRenderer::setGains(const Tap& tap, std::uint64_t channels, const float (*values)[4], bool snap) {
  for (std::uint64_t o = 0; o < config_.rows; ++o) {
    float* g = gainsOf(o, tap.slot);
    for (int b = 0; b < 4; ++b) {
      const float value = o < channels ? values[o][b] : 0.0f;
      g[4 + b] = value;
      if (snap && o < channels) g[b] = value;
    }
  }
}

void PathDelayRenderer::updateEarlyPaths(const Update& update, const EarlyPath* paths, std::uint64_t count) {
  stamp_ = update.stamp;
  const std::uint64_t channels = std::min<std::uint64_t>(config_.rows, 4);
  for (std::uint64_t p = 0; p < count; ++p) {
    const EarlyPath& path = paths[p];
    const float* energy = path.accumulator;
    // The energy-weighted mean delay, or 0 for a path with almost no weight.
    const float delay = std::min(path.weight < kTiny ? 0.0f : path.delaySum / path.weight, config_.maxDelay);
    Tap* tap = acquirePath(path.key, delay);
    if (!tap) continue;
    tap->renderValue = update.snap ? 0.0f : rampTime_;
    tap->targetDelay = delay;
    tap->rateHint = 0.0f;
    tap->stamp = update.stamp;
    tap->flags = kEarly;
    float values[4][4];
    for (std::uint64_t k = 0; k < channels; ++k) {
      for (int b = 0; b < 4; ++b) {
        const float direction = energy[b] < kTiny ? 0.0f : energy[4 + 4 * k + b] / energy[b];
        // Turns energy into amplitude and puts the direction back on: a band energy of 0.04 with a
        // coefficient sum of 0.02 and a gain of 1 gives sqrt(0.04) * 0.5 = 0.1.
        values[k][b] = std::sqrt(energy[b] * update.gain) * direction;
      }
    }
    setGains(*tap, channels, values, update.snap);
  }
}

void PathDelayRenderer::updateDiffusePath(const Update& update, const float* entries, std::uint64_t count) {
  const std::uint64_t channels = std::min<std::uint64_t>(config_.rows, 16);
  float weight[4] = {}, values[16][4] = {};
  for (std::uint64_t n = 0; n < count; ++n) {
    const float* entry = entries + n * 17 * 4;
    for (int b = 0; b < 4; ++b) {
      weight[b] += entry[b];
      for (int j = 0; j < 16; ++j) values[j][b] += entry[b] * entry[4 + 4 * j + b];
    }
  }
  for (int b = 0; b < 4; ++b) {
    const float w = weight[b] > kTiny ? weight[b] : 1.0f;
    // The energy-weighted mean coefficient times the amplitude of the summed energy. Weights 0.01
    // and 0.03 with coefficients 1 and 0.2 give 0.016 / 0.04 = 0.4, times 0.2 is 0.08. Without
    // entries the targets are 0 and the path ramps to silence.
    for (int j = 0; j < 16; ++j) values[j][b] = std::sqrt(weight[b]) * values[j][b] / w;
  }
  Tap* tap = acquirePath(kDiffuseKey, update.delay);
  if (!tap) return;
  tap->renderValue = update.snap ? 0.0f : rampTime_;
  tap->targetDelay = update.delay;
  tap->rateHint = update.rate;
  // Replaces the stamp from acquirePath. stamp_ itself is advanced only by updateEarlyPaths, so
  // this path goes stale only once an early update carries a later stamp.
  tap->stamp = update.stamp;
  tap->flags = kDiffuse;
  setGains(*tap, channels, values, update.snap);
}

}  // namespace kyxa
