/*
 * Runs a signal through a chain of peaking filters whose members come and go, then through one
 * broad filter that offsets their average boost. An update is beginUpdate followed by setResonance
 * calls, which stamp the bands they claim; process then fades out bands without the current stamp
 * and returns them to free_. configure comes first, as it sets the lane groups that size the
 * filter states. pool_ owns the bands, while active_ and free_ only point to them.
 */
#include "dsp/filters/resonance_filter_bank.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace kyxa {
namespace {

constexpr float kDecibelToLog = 0.115129255f;  // ln 10 / 20
constexpr float kIdentity[5] = {1, 0, 0, 0, 0};

}  // namespace

// The gain at the centre is g / h = a * a = v, and at zero frequency and Nyquist it is 1: v = 4
// gives a = 2, g = 2e/q and h = e/(2q). Both v and q must be above zero because they are divided
// by.
void designPeakingBiquad(float f, float v, float q, bool adjustQ, float c[5]) {
  // Keeps the tangent away from 0 and from its pole at 0.5, where k or its inverse would blow up.
  f = std::min(std::max(f, 0.0001f), 0.499f);
  const float k = std::tan(std::numbers::pi_v<float> * f);
  const float e = 1.0f / k;
  const float a = std::sqrt(v);
  if (adjustQ) q = v > 1.0f ? q * a / std::numbers::sqrt2_v<float> : q / (a * std::numbers::sqrt2_v<float>);
  const float g = a * e / q;
  const float h = e / (q * a);
  const float norm = 1.0f / (h + 1.0f + e * e);
  c[0] = (g + 1.0f + e * e) * norm;
  c[1] = 2.0f * (1.0f - e * e) * norm;
  c[2] = (1.0f - g + e * e) * norm;
  c[3] = c[1];
  c[4] = (1.0f - h + e * e) * norm;
}

bool ResonanceFilterBank::Biquad::reshape(std::uint64_t groups) {
  // Set s of group g starts at (2g + s) * 16, a layout that startCrossfade and runBiquad share.
  // Five channels make two groups, so 64 floats.
  if (!state.resize(groups * 2 * 16)) return false;
  state.zero();
  return true;
}

// Hands the running history to the other set and makes that set current; the caller then writes
// its new coefficients into coefficients[current]. It must not be called during a crossfade, since
// it would overwrite the set still being faded out.
void ResonanceFilterBank::Biquad::startCrossfade(std::uint64_t length, std::uint64_t groups) {
  const std::uint32_t next = 1 - current;
  for (std::uint64_t g = 0; g < groups; ++g) {
    std::copy_n(state.data() + (g * 2 + current) * 16, 16, state.data() + (g * 2 + next) * 16);
  }
  current = next;
  position = 0.0f;
  length = std::max<std::uint64_t>(length, 1);
  crossfadeRemaining = length;
  step = 1.0f / float(length);
}

bool ResonanceFilterBank::configure(const Config& config) {
  for (Band* band : active_) free_.push_back(band);
  active_.clear();
  config_ = config;
  // With a matchWidth of 1/6 octave the ratios are about 0.891 and 1.122, so 1000 Hz matches bands
  // from 891 to 1122 Hz.
  lowRatio_ = std::pow(2.0f, -config.matchWidth);
  highRatio_ = std::pow(2.0f, config.matchWidth);
  groups_ = std::max<std::uint64_t>(1, (config.channels + 3) / 4);
  if (!compensation_.reshape(groups_)) return false;
  std::copy_n(kIdentity, 5, compensation_.coefficients[0]);
  std::copy_n(kIdentity, 5, compensation_.coefficients[1]);
  return true;
}

ResonanceFilterBank::Band* ResonanceFilterBank::findBand(float f) {
  Band* best = nullptr;
  float bestDistance = 3.4028235e38f;
  for (Band* band : active_) {
    // A band already claimed in this pass is skipped, so two close resonances cannot share one.
    if (band->stamp == stamp_) continue;
    if (band->frequency < f * lowRatio_ || band->frequency > f * highRatio_) continue;
    float distance = std::fabs(f - band->frequency);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = band;
    }
  }
  return best;
}

bool ResonanceFilterBank::setResonance(float frequency, float level, float decay) {
  Band* band = findBand(frequency);
  if (!band) {
    try {
      if (free_.empty()) {
        pool_.push_back(std::make_unique<Band>());
        free_.reserve(pool_.size());  // removal never has to grow the free list
        free_.push_back(pool_.back().get());
      }
      // Makes room here, inside the try block, so that the push_back below cannot throw.
      active_.reserve(active_.size() + 1);
    } catch (const std::bad_alloc&) {
      return false;
    }
    band = free_.back();
    // The band leaves the free list only after its state is allocated, so a failure here loses
    // nothing.
    if (!band->reshape(groups_)) return false;
    free_.pop_back();
    std::copy_n(kIdentity, 5, band->coefficients[0]);
    std::copy_n(kIdentity, 5, band->coefficients[1]);
    band->frequency = band->level = band->decay = band->fadeLevel = 0.0f;
    band->fadeTarget = 1.0f;
    band->fadeRemaining = config_.fadeInTime;
    band->crossfadeRemaining = 0;
    active_.push_back(band);
  }
  band->dirty = level != band->level || decay != band->decay;
  // A matched band keeps the frequency it was created with; small shifts in the request do not
  // retune it.
  if (band->frequency == 0.0f) band->frequency = frequency;
  band->level = level;
  band->decay = decay;
  band->stamp = stamp_;
  return true;
}

void ResonanceFilterBank::fadeAndDesign(Band& band, std::uint64_t frames) {
  const float rate = config_.sampleRate;
  band.fadeTarget = band.stamp == stamp_ ? 1.0f : 0.0f;
  // An abandoned band starts its fade-out, a silent one too: it stays for the fade
  // time, ready to be claimed again, before it leaves.
  if (band.fadeTarget == 0.0f && band.fadeRemaining == 0.0f) band.fadeRemaining = config_.fadeOutTime;
  if (band.fadeRemaining > 0.0f) {
    float dt = std::min(band.fadeRemaining, float(frames) / rate);
    // Moves by the share of the remaining time that this block covers, which gives a straight ramp
    // even if the target changes midway. With 0.2 s left and blocks of 0.01 s, the level rises by
    // 0.05 each time.
    band.fadeLevel += dt / band.fadeRemaining * (band.fadeTarget - band.fadeLevel);
    band.fadeRemaining -= dt;
    if (band.fadeRemaining <= 0.0f) {
      band.fadeRemaining = 0.0f;
      band.fadeLevel = band.fadeTarget;
    }
  } else {
    band.fadeLevel = band.fadeTarget;
  }
  // A redesign waits for the running crossfade to end, because both coefficient sets are in use
  // until then; dirty stays set meanwhile.
  if ((band.dirty || band.fadeLevel != band.fadeTarget) && band.crossfadeRemaining == 0) {
    band.dirty = false;
    band.startCrossfade(std::uint64_t(config_.coefficientFadeTime * rate + 0.5f), groups_);
    // The level counts in steps of 4 dB, scaled by the fade: level 3 at fadeLevel 0.5 is 6 dB, so
    // v is about 2. At fadeLevel 0, v is 1 and the filter passes the signal unchanged.
    float v = std::exp(band.level * 4.0f * band.fadeLevel * kDecibelToLog);
    band.q = band.decay * rate * (band.frequency / rate) * 0.42f / std::sqrt(v);
    designPeakingBiquad(band.frequency / rate, v, band.q, false, band.coefficients[band.current]);
  }
}

void ResonanceFilterBank::updateCompensation() {
  Biquad& c = compensation_;
  if (c.crossfadeRemaining != 0) return;
  c.startCrossfade(std::uint64_t(config_.coefficientFadeTime * config_.sampleRate + 0.5f), groups_);
  float* out = c.coefficients[c.current];
  if (active_.empty()) {
    std::copy_n(kIdentity, 5, out);
    return;
  }
  float fmin = config_.sampleRate, fmax = 0.0f, weight = 0.0f, gain = 0.0f, bandwidth = 0.0f;
  for (const Band* band : active_) {
    fmin = std::min(fmin, band->frequency);
    fmax = std::max(fmax, band->frequency);
    const float w2 = band->fadeLevel * band->fadeLevel;
    const float q2 = band->q * band->q;
    // Converts quality to bandwidth in octaves: q = 1 gives log2(1.5 + 1.118), about 1.39. A q of
    // 0 gives infinity, which is counted as 0 below.
    const float ratio = (2 * q2 + 1) / q2;
    const float bw = std::log2((2 * q2 + 1) / (2 * q2) + std::sqrt(ratio * ratio * 0.25f - 1.0f));
    weight += band->fadeLevel;
    gain += w2 * band->level;
    bandwidth += w2 * (std::isfinite(bw) ? bw : 0.0f);
  }
  if (weight != 0.0f) {
    gain /= weight;
    bandwidth /= weight;
  }
  // The inverse of the average boost, as a cut of 20 * bandwidth * gain decibels: 0.1 octaves and
  // a gain of 3 give -6 dB, or about 0.5.
  const float vc = 1.0f / std::exp(bandwidth * 20.0f * gain * kDecibelToLog);
  const float octaves = std::max(0.7f * bandwidth, std::log2(fmax / fmin) + bandwidth);
  const float l = std::pow(2.0f, octaves);
  // The geometric mean of the outer bands: 200 and 800 Hz give 400 Hz.
  const float centre = std::exp(0.5f * std::log(fmax) + 0.5f * std::log(fmin));
  // Written as a negation so that a NaN also ends here; l = 1 would divide by zero in the quality
  // below.
  if (!(l > 1.0f) || !std::isfinite(centre)) {
    std::copy_n(kIdentity, 5, out);
    return;
  }
  designPeakingBiquad(centre / config_.sampleRate, vc, std::sqrt(l) / (l - 1.0f), false, out);
}

void ResonanceFilterBank::runBiquad(Biquad& filter, std::uint64_t frames) {
  const std::uint64_t width = 4 * groups_;
  std::uint64_t done = 0;
  while (done < frames) {
    const bool fading = filter.crossfadeRemaining > 0;
    // Splits the block where the crossfade ends: with 100 frames left of it, a call for 256 runs
    // 100 through both sets and 156 through the current one.
    const std::uint64_t piece = fading ? std::min(filter.crossfadeRemaining, frames - done) : frames - done;
    for (std::uint64_t g = 0; g < groups_; ++g) {
      float* sets[2] = {filter.state.data() + (g * 2) * 16, filter.state.data() + (g * 2 + 1) * 16};
      const std::uint32_t now = filter.current, old = 1 - now;
      // Each group ramps its own copy of the position, which is advanced in the filter only once
      // all groups are done.
      float t = filter.position;
      for (std::uint64_t f = done; f < done + piece; ++f) {
        float* x = work_.data() + f * width + 4 * g;
        for (int lane = 0; lane < 4; ++lane) {
          auto run = [&](std::uint32_t set) {
            float* s = sets[set];
            const float* c = filter.coefficients[set];
            float in = x[lane];
            float y = c[0] * in + c[1] * s[lane] + c[2] * s[4 + lane] - c[3] * s[8 + lane] - c[4] * s[12 + lane];
            s[4 + lane] = s[lane];
            s[lane] = in;
            s[12 + lane] = s[8 + lane];
            s[8 + lane] = y;
            return y;
          };
          float fresh = run(now);
          if (fading) {
            float previous = run(old);
            x[lane] = previous + (fresh - previous) * t;
          } else {
            x[lane] = fresh;
          }
        }
        if (fading) t += filter.step;
      }
    }
    if (fading) {
      filter.crossfadeRemaining -= std::min(piece, filter.crossfadeRemaining);
      filter.position = std::min(filter.position + float(piece) * filter.step, 1.0f);
    }
    done += piece;
  }
}

bool ResonanceFilterBank::process(SampleBuffer& buffer, std::uint64_t first, std::uint64_t count) {
  const std::uint64_t width = 4 * groups_;
  // Comparing with the difference avoids an overflow in first + count.
  if (first > buffer.frames() || count > buffer.frames() - first) return false;
  if (!work_.resize(count * width)) return false;
  // Clears the lanes that no channel fills, such as the last three of eight for five channels.
  work_.zero();
  const std::uint64_t channels = std::min(config_.channels, buffer.channels());
  for (std::uint64_t c = 0; c < channels; ++c) {
    const float* in = buffer.channel(c) + first;
    for (std::uint64_t f = 0; f < count; ++f) work_[f * width + c] = in[f];
  }
  // Goes backwards because removal moves the last band into the gap, and that band has already
  // been run.
  for (std::size_t i = active_.size(); i-- > 0;) {
    Band& band = *active_[i];
    fadeAndDesign(band, count);
    runBiquad(band, count);
    if (band.stamp != stamp_ && band.fadeLevel == 0.0f && band.fadeRemaining == 0.0f && band.crossfadeRemaining == 0) {
      free_.push_back(&band);  // capacity: every band came from the pool
      active_[i] = active_.back();
      active_.pop_back();
    }
  }
  // Comes after the bands, since it averages the fade levels and qualities they have just set.
  updateCompensation();
  runBiquad(compensation_, count);
  for (std::uint64_t c = 0; c < channels; ++c) {
    float* out = buffer.channel(c) + first;
    for (std::uint64_t f = 0; f < count; ++f) out[f] = work_[f * width + c];
  }
  return true;
}

}  // namespace kyxa
