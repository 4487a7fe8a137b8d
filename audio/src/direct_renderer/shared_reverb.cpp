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

bool SharedReverb::sizeLines(float sampleRate, kyxa::Random& generator) {
  if (linesSized()) return true;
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
  unitCount_ = 4;
  return true;
}

bool SharedReverb::configure(const float times[4], const float gains[4], const float weights[16],
                             const WallDecoder& decoder, float sampleRate, float rampSeconds) {
  if (!linesSized()) return false;
  sampleRate_ = sampleRate;
  float diffuserTime[4];
  for (int b = 0; b < 4; ++b) {
    bandGains_[b] = 0.686182f * gains[b];
    diffuserTime[b] = std::min(0.25f * times[b], 0.2f);
  }
  // The coefficients follow from the lengths, the rate and the band times: worked out
  // again only when one of them changed (the same values otherwise).
  const bool newRate = firstConfiguration_ || sampleRate != coefficientRate_;
  const bool newTimes = newRate || !std::equal(times, times + 4, coefficientTimes_);
  const bool newDiffusion = newRate || !std::equal(diffuserTime, diffuserTime + 4, coefficientDiffusion_);
  coefficientRate_ = sampleRate;
  std::copy(times, times + 4, coefficientTimes_);
  std::copy(diffuserTime, diffuserTime + 4, coefficientDiffusion_);
  for (ReverbUnit& unit : units_) {
    for (int i = 0; i < 3 && newTimes; ++i) {
      ReverbLoop& loop = unit.loops[i];
      if (newRate) {
        float a = clampedExp(-6.9077554f * 10 * float(loop.allpass.length) / sampleRate);
        if (i == 1) a = -a;
        std::fill(loop.allpass.coefficient, loop.allpass.coefficient + 4, a);
      }
      for (int b = 0; b < 4; ++b)
        loop.comb.coefficient[b] = clampedExp(-6.9077554f * float(loop.comb.length + loop.allpass.length) / (sampleRate * times[b]));
    }
    for (ReverbDelayLine& diffuser : unit.diffusers)
      for (int b = 0; b < 4 && newDiffusion; ++b)
        diffuser.coefficient[b] = diffuserTime[b] < 1.1920929e-7f ? 0.0f : clampedExp(-6.9077554f * float(diffuser.length) / (sampleRate * diffuserTime[b]));
  }
  // Target mix: the room's directional weights seen from the six walls, decoded per unit.
  float projected[6][4];
  for (int k = 0; k < 6; ++k)
    for (int b = 0; b < 4; ++b) {
      float sum = 0;
      for (int j = 0; j < 4; ++j) sum += weights[4 * j + b] * decoder.a.row(std::uint64_t(j))[k];
      projected[k][b] = sum;
    }
  alignas(16) float target[4][16];
  for (int u = 0; u < 4; ++u)
    for (int c = 0; c < 4; ++c)
      for (int b = 0; b < 4; ++b) {
        float sum = 0;
        for (int k = 0; k < 6; ++k)
          sum += decoder.p.row(std::uint64_t(k))[u] * projected[k][b] * bandGains_[b] *
                 decoder.a.row(std::uint64_t(c))[k];
        target[u][4 * c + b] = sum;
      }
  // A new target starts a ramp from the matrices in use; the same target again leaves
  // a running ramp to go on and land on it.
  const bool newTarget = !std::equal(&target[0][0], &target[0][0] + 64, &target_[0][0]);
  std::copy(&target[0][0], &target[0][0] + 64, &target_[0][0]);
  if (firstConfiguration_) {
    std::copy(&target_[0][0], &target_[0][0] + 64, &current_[0][0]);
    rampTime_ = 0;
  } else if (newTarget) {
    rampTime_ = rampSeconds;
  }
  // A ramp towards the matrices already in use would mix exactly as they do.
  if (std::equal(&target_[0][0], &target_[0][0] + 64, &current_[0][0])) rampTime_ = 0;
  firstConfiguration_ = false;
  return true;
}

namespace {

// The ten lines of a unit (each loop's comb and allpass, then the diffusers) as
// pointers at their positions, walked a stretch at a time that takes no line past its
// end.
struct UnitCursors {
  static constexpr int kLines = 10;
  ReverbDelayLine* lines[kLines];
  float* at[kLines];

  explicit UnitCursors(ReverbUnit& unit) {
    for (int i = 0; i < 3; ++i) lines[2 * i] = &unit.loops[i].comb, lines[2 * i + 1] = &unit.loops[i].allpass;
    for (int d = 0; d < 4; ++d) lines[6 + d] = &unit.diffusers[d];
    for (int l = 0; l < kLines; ++l) at[l] = lines[l]->at();
  }
  // Frames until the first line reaches its end, at most `wanted`.
  std::int32_t stretch(std::int32_t wanted) const {
    std::int32_t frames = wanted;
    for (int l = 0; l < kLines; ++l) {
      const auto used = std::uint32_t((at[l] - lines[l]->data.data()) / 4);
      frames = std::min(frames, std::int32_t(lines[l]->length - used));
    }
    return frames;
  }
  // After a stretch of `frames`: the lines that reached their end start again.
  void advance(std::int32_t frames) {
    for (int l = 0; l < kLines; ++l) {
      ReverbDelayLine& line = *lines[l];
      at[l] += 4 * std::size_t(frames);
      if (at[l] == line.data.data() + 4 * std::size_t(line.length)) at[l] = line.data.data();
      line.position = std::uint32_t((at[l] - line.data.data()) / 4);
    }
  }
};

// `count` frames of one unit (lane b of every vector is band b), frame by frame
// through the three loops and then the four diffusers. Every line is longer than a
// chunk, so a frame never reads what this chunk wrote.
void reverbUnitChunk(ReverbUnit& unit, const float* input, float* e, std::int32_t count) {
  UnitCursors cursors(unit);
  __m128 a[3], g[3], f[4];
  for (int i = 0; i < 3; ++i) {
    a[i] = _mm_set1_ps(unit.loops[i].allpass.coefficient[0]);
    g[i] = _mm_load_ps(unit.loops[i].comb.coefficient);
  }
  for (int d = 0; d < 4; ++d) f[d] = _mm_load_ps(unit.diffusers[d].coefficient);
  for (std::int32_t done = 0; done < count;) {
    const std::int32_t frames = cursors.stretch(count - done);
    float* at[UnitCursors::kLines];
    std::copy(cursors.at, cursors.at + UnitCursors::kLines, at);
    for (std::int32_t n = done; n < done + frames; ++n) {
      __m128 sum = _mm_setzero_ps();
#pragma GCC unroll 3
      for (int i = 0; i < 3; ++i) {
        float* comb = at[2 * i];
        float* allpass = at[2 * i + 1];
        const __m128 z = _mm_loadu_ps(allpass);
        const __m128 v = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(g[i], _mm_loadu_ps(comb)), _mm_loadu_ps(input + 4 * n)),
                                    _mm_mul_ps(a[i], z));
        _mm_storeu_ps(allpass, v);
        const __m128 y = _mm_add_ps(_mm_mul_ps(a[i], v), z);
        _mm_storeu_ps(comb, y);
        sum = _mm_add_ps(sum, y);
      }
#pragma GCC unroll 4
      for (int d = 0; d < 4; ++d) {
        float* line = at[6 + d];
        const __m128 in = _mm_loadu_ps(line);
        const __m128 v = _mm_add_ps(_mm_mul_ps(in, f[d]), sum);
        _mm_storeu_ps(line, v);
        sum = _mm_sub_ps(in, _mm_mul_ps(f[d], v));
      }
      _mm_store_ps(e + 4 * n, sum);
#pragma GCC unroll 10
      for (int l = 0; l < UnitCursors::kLines; ++l) at[l] += 4;
    }
    cursors.advance(frames);
    done += frames;
  }
}

}  // namespace

void SharedReverb::process(const float* input, float* output, std::uint64_t stride, std::uint64_t offset,
                           std::int32_t frames) {
  if (!configured() || frames <= 0) return;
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
    // The four units' mixes in one pass: the ramped frames, the landing, the rest.
    const std::uint64_t at = offset + std::uint64_t(first);
    const std::int32_t ramped = std::clamp(rampFrames - first, 0, count);
    float* matrices[4] = {current_[0], current_[1], current_[2], current_[3]};
    if (ramped > 0) {
      const float* units[4] = {unitOutput[0], unitOutput[1], unitOutput[2], unitOutput[3]};
      const float* steps[4] = {step[0], step[1], step[2], step[3]};
      kyxa::simd::mixMatrices4(units, 4, output, stride, at, std::uint64_t(ramped), matrices, steps);
    }
    if (landsOnTarget && first + ramped >= rampFrames) std::copy(&target_[0][0], &target_[0][0] + 64, &current_[0][0]);
    if (ramped < count) {
      const float* rest[4] = {unitOutput[0] + 4 * ramped, unitOutput[1] + 4 * ramped, unitOutput[2] + 4 * ramped,
                              unitOutput[3] + 4 * ramped};
      kyxa::simd::mixMatrices4(rest, 4, output, stride, at + std::uint64_t(ramped), std::uint64_t(count - ramped),
                               matrices, nullptr);
    }
  }
  rampTime_ = std::max(rampTime_ - blockSeconds, 0.0f);
}

}  // namespace KyxHQ
