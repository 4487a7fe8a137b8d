#include "direct_renderer/shared_reverb.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

#include "direct_renderer/dense_linear_algebra.h"
#include "dsp/simd/mix_kernels.h"

namespace KyxHQ {

namespace {

constexpr std::uint32_t kSeeds[10] = {775396, 620028, 90036, 813541, 311216, 523144, 959467, 636164, 886481, 357935};

float clampedExp(float exponent) { return std::exp(std::clamp(exponent, -88.37626f, 88.72284f)); }

}  // namespace

bool ReverbDelayLine::setLength(std::uint32_t samples) {
  samples = std::max<std::uint32_t>(samples, 1);
  if (!data.resize(4 * std::size_t(samples))) return false;
  data.zero();
  length = samples;
  position = 0;
  return true;
}

void SharedReverb::clearLines() {
  for (ReverbUnit& unit : units_) {
    for (ReverbDelayLine& diffuser : unit.diffusers) diffuser.clear();
    for (ReverbLoop& loop : unit.loops) {
      loop.comb.clear();
      loop.allpass.clear();
    }
  }
}

bool WallDecoder::build() {
  const float directions[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  if (!a.resize(4, 6)) return false;
  for (int k = 0; k < 6; ++k) {
    const float* d = directions[k];
    a.row(0)[k] = 0.2820948f;
    a.row(1)[k] = 0.48860252f * d[1];
    a.row(2)[k] = 0.48860252f * d[2];
    a.row(3)[k] = 0.48860252f * d[0];
  }
  return kyxa::pseudoInverse(a, p);
}

bool SharedReverb::configure(const float times[4], const float gains[4], const float weights[16],
                             const WallDecoder& decoder, float sampleRate, kyxa::Random& generator, float rampSeconds) {
  unitCount_ = 4;
  sampleRate_ = sampleRate;
  rampTime_ = firstConfiguration_ ? 0.0f : rampSeconds;
  float diffuserTime[4];
  for (int b = 0; b < 4; ++b) {
    bandGains_[b] = 0.686182f * gains[b];
    diffuserTime[b] = std::min(0.25f * times[b], 0.2f);
  }
  if (firstConfiguration_) {
    const std::uint64_t s = kSeeds[std::min(int(generator.uniform(0, 1) * 9.9999f), 9)];
    kyxa::Random local(s * 1664525ull + 1013904223ull, s * 2770643475625ull + 0x5feed47502932ull);
    const float combBase[3] = {0.03f, 0.031666666f, 0.03333333f}, allpassBase[3] = {0.02f, 0.025f, 0.030000001f};
    for (ReverbUnit& unit : units_) {
      float r[6];
      for (float& v : r) v = local.uniform(0, 1);
      for (int i = 0; i < 3; ++i) {
        if (!unit.loops[i].comb.setLength(std::uint32_t(sampleRate * (combBase[i] + 0.0016666669f * r[i]))) ||
            !unit.loops[i].allpass.setLength(std::uint32_t(sampleRate * (allpassBase[i] + 0.005f * r[3 + i]))))
          return false;
      }
    }
    for (ReverbUnit& unit : units_) {
      for (int i = 0; i < 4; ++i) {
        const float r = local.uniform(0, 1);
        if (!unit.diffusers[i].setLength(std::uint32_t(sampleRate * (0.005f + 0.00125f * float(i) + 0.00125f * r)))) return false;
      }
    }
    std::uint32_t shortest = UINT32_MAX;
    for (const ReverbUnit& unit : units_) {
      for (const ReverbDelayLine& diffuser : unit.diffusers) shortest = std::min(shortest, diffuser.length);
      for (const ReverbLoop& loop : unit.loops) shortest = std::min({shortest, loop.comb.length, loop.allpass.length});
    }
    shortestLine_ = std::int32_t(std::min<std::uint32_t>(shortest, kReverbChunk));
  }
  for (ReverbUnit& unit : units_) {
    for (int i = 0; i < 3; ++i) {
      ReverbLoop& loop = unit.loops[i];
      float a = clampedExp(-6.9077554f * 10 * float(loop.allpass.length) / sampleRate);
      if (i == 1) a = -a;
      std::fill(loop.allpass.coefficient, loop.allpass.coefficient + 4, a);
      for (int b = 0; b < 4; ++b)
        loop.comb.coefficient[b] = clampedExp(-6.9077554f * float(loop.comb.length + loop.allpass.length) / (sampleRate * times[b]));
    }
    for (ReverbDelayLine& diffuser : unit.diffusers)
      for (int b = 0; b < 4; ++b)
        diffuser.coefficient[b] = diffuserTime[b] < 1.1920929e-7f ? 0.0f : clampedExp(-6.9077554f * float(diffuser.length) / (sampleRate * diffuserTime[b]));
  }
  // Target mix: the room's directional weights seen from the six walls, decoded per unit.
  for (int u = 0; u < 4; ++u)
    for (int c = 0; c < 4; ++c)
      for (int b = 0; b < 4; ++b) {
        float sum = 0;
        for (int k = 0; k < 6; ++k) {
          float projected = 0;
          for (int j = 0; j < 4; ++j) projected += weights[4 * j + b] * decoder.a.row(std::uint64_t(j))[k];
          sum += decoder.p.row(std::uint64_t(k))[u] * projected * bandGains_[b] * decoder.a.row(std::uint64_t(c))[k];
        }
        target_[u][4 * c + b] = sum;
      }
  if (firstConfiguration_) std::copy(&target_[0][0], &target_[0][0] + 64, &current_[0][0]);
  // A ramp towards the matrices already in use would mix exactly as they do.
  if (std::equal(&target_[0][0], &target_[0][0] + 64, &current_[0][0])) rampTime_ = 0;
  firstConfiguration_ = false;
  return true;
}

namespace {

// A line walked frame by frame from its position, wrapping at its end.
struct LineCursor {
  explicit LineCursor(ReverbDelayLine& line)
      : begin(line.data.data()), end(begin + 4 * std::size_t(line.length)), at(line.at()) {}
  void advance() {
    at += 4;
    if (at == end) at = begin;
  }
  float* begin;
  float* end;
  float* at;
};

void advanceLine(ReverbDelayLine& line, std::int32_t frames) {
  line.position = std::uint32_t((std::uint64_t(line.position) + std::uint64_t(frames)) % line.length);
}

// `count` frames of one unit (lane b of every vector is band b). Every line is longer
// than a chunk, so a frame never reads what this chunk wrote: each loop and then each
// diffuser runs over the whole chunk in turn, with the same operations per frame.
void reverbUnitChunk(ReverbUnit& unit, const float* input, float* e, std::int32_t count) {
  for (std::int32_t n = 0; n < count; ++n) _mm_store_ps(e + 4 * n, _mm_setzero_ps());
  for (ReverbLoop& loop : unit.loops) {
    LineCursor comb(loop.comb), allpass(loop.allpass);
    const __m128 a = _mm_set1_ps(loop.allpass.coefficient[0]), g = _mm_load_ps(loop.comb.coefficient);
    for (std::int32_t n = 0; n < count; ++n) {
      const __m128 z = _mm_loadu_ps(allpass.at);
      const __m128 v = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(g, _mm_loadu_ps(comb.at)), _mm_loadu_ps(input + 4 * n)),
                                  _mm_mul_ps(a, z));
      _mm_storeu_ps(allpass.at, v);
      const __m128 y = _mm_add_ps(_mm_mul_ps(a, v), z);
      _mm_storeu_ps(comb.at, y);
      _mm_store_ps(e + 4 * n, _mm_add_ps(_mm_load_ps(e + 4 * n), y));
      comb.advance();
      allpass.advance();
    }
    advanceLine(loop.comb, count);
    advanceLine(loop.allpass, count);
  }
  for (ReverbDelayLine& diffuser : unit.diffusers) {
    LineCursor line(diffuser);
    const __m128 f = _mm_load_ps(diffuser.coefficient);
    for (std::int32_t n = 0; n < count; ++n) {
      const __m128 in = _mm_loadu_ps(line.at);
      const __m128 v = _mm_add_ps(_mm_mul_ps(in, f), _mm_load_ps(e + 4 * n));
      _mm_storeu_ps(line.at, v);
      _mm_store_ps(e + 4 * n, _mm_sub_ps(in, _mm_mul_ps(f, v)));
      line.advance();
    }
    advanceLine(diffuser, count);
  }
}

}  // namespace

void SharedReverb::process(const float* input, float* output, std::uint64_t stride, std::uint64_t offset,
                           std::int32_t frames) {
  if (unitCount_ != 4 || frames <= 0) return;
  const float blockSeconds = float(frames) / sampleRate_;
  // This block's matrix ramp per unit: the first rampFrames frames advance the current
  // matrix by step; a ramp that ends inside the block lands on the target there.
  std::int32_t rampFrames = 0;
  bool landsOnTarget = false;
  float step[4][16] = {};
  if (rampTime_ != 0) {
    const float remaining = sampleRate_ * rampTime_;
    landsOnTarget = !(rampTime_ > blockSeconds);
    rampFrames = landsOnTarget ? std::min(std::int32_t(remaining), frames) : frames;
    const float span = landsOnTarget ? float(rampFrames) : remaining;
    for (int u = 0; u < 4 && rampFrames > 0; ++u)
      for (int i = 0; i < 16; ++i) step[u][i] = (target_[u][i] - current_[u][i]) / span;
  }
  // A chunk of frames at a time, never longer than the shortest line.
  const std::int32_t chunk = std::min(kReverbChunk, shortestLine_);
  alignas(16) float unitOutput[4][4 * kReverbChunk];
  for (std::int32_t first = 0; first < frames; first += chunk) {
    const std::int32_t count = std::min(chunk, frames - first);
    for (int u = 0; u < 4; ++u) reverbUnitChunk(units_[u], input + 4 * first, unitOutput[u], count);
    for (int u = 0; u < 4; ++u) {
      const float* e = unitOutput[u];
      const std::uint64_t at = offset + std::uint64_t(first);
      const std::int32_t ramped = std::clamp(rampFrames - first, 0, count);
      if (ramped > 0) kyxa::simd::mixMatrix4Ramped(e, output, stride, at, std::uint64_t(ramped), current_[u], step[u]);
      if (landsOnTarget && first + ramped >= rampFrames) std::copy(target_[u], target_[u] + 16, current_[u]);
      if (ramped < count)
        kyxa::simd::mixMatrix4(e + 4 * ramped, output, stride, at + std::uint64_t(ramped), std::uint64_t(count - ramped),
                               current_[u]);
    }
  }
  rampTime_ = std::max(rampTime_ - blockSeconds, 0.0f);
}

}  // namespace KyxHQ
