/*
 * Builds a reflection impulse response from energy bins, one segment per bin. Noise shaped by the
 * frame energies and the discrete arrivals give band amplitudes and directions, which are filtered
 * by spectra of twice the segment length and overlap-added into the response. Segments must run in
 * order, because each adds its first half to the tail its predecessor left. Empty bins clear
 * frames instead, so old contents of the response do not leak into the sum.
 */
#include "rendering/synthesis/reflection_synthesis.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/filters/resonance_filter_bank.h"
#include "dsp/simd/kernels.h"
#include "propagation/energy_response.h"
#include "rendering/sh/sh_data_set.h"
#include "rendering/synthesis/band_filter_spectra.h"
#include "rendering/synthesis/lane_sum.h"

namespace kyxa {
namespace {

constexpr float kTiny = 1e-15f;
constexpr float kInversePi = 0.31830987f;  // harmonic norm of a single plane wave

// The frames from a up to f are the filter tail, which reaches into the next segment.
struct Segment {
  std::uint64_t pos;  // first frame
  std::uint64_t a;    // frames of the segment
  std::uint64_t f;    // frames its filtered output covers
};

// out = x * h per lane over n lane vectors in the lane spectrum layout (DC and
// Nyquist lane by lane, every further bin complex); added to out when accumulate.
void multiplySpectra(const float* x, const float* h, float* out, std::uint64_t n, bool accumulate) {
  for (int v = 0; v < 2; ++v) {
    const __m128 p = _mm_mul_ps(_mm_loadu_ps(x + 4 * v), _mm_loadu_ps(h + 4 * v));
    _mm_storeu_ps(out + 4 * v, accumulate ? _mm_add_ps(_mm_loadu_ps(out + 4 * v), p) : p);
  }
  for (std::uint64_t k = 1; k < n / 2; ++k) {
    // Both operands are loaded before anything is stored, so out may be the same buffer as x.
    const __m128 xr = _mm_loadu_ps(x + 8 * k), xi = _mm_loadu_ps(x + 8 * k + 4);
    const __m128 hr = _mm_loadu_ps(h + 8 * k), hi = _mm_loadu_ps(h + 8 * k + 4);
    __m128 re = _mm_sub_ps(_mm_mul_ps(xr, hr), _mm_mul_ps(xi, hi));
    __m128 im = _mm_add_ps(_mm_mul_ps(xr, hi), _mm_mul_ps(xi, hr));
    if (accumulate) {
      re = _mm_add_ps(_mm_loadu_ps(out + 8 * k), re);
      im = _mm_add_ps(_mm_loadu_ps(out + 8 * k + 4), im);
    }
    _mm_storeu_ps(out + 8 * k, re);
    _mm_storeu_ps(out + 8 * k + 4, im);
  }
}

// Renders one segment per call, reusing one work block. It keeps references to the input and
// response, which must outlive it.
class SegmentRenderer {
 public:
  SegmentRenderer(const ReflectionInput& input, SampleBuffer& response, std::uint64_t rendered, float* work)
      : in_(input), response_(response), nr_(rendered), b_(input.segment), n_(2 * std::uint64_t(input.segment)),
        gain_(std::sqrt(input.energyScale)) {
    // These offsets must match workFloats(): 4b floats each for amplitudes and directions, 4n for
    // the transform and its work, n for packed and time, then 4n per channel.
    amp_ = work;
    dir_ = amp_ + 4 * b_;
    transform_ = dir_ + 4 * b_;
    fftWork_ = transform_ + 4 * n_;
    packed_ = fftWork_ + 4 * n_;
    time_ = packed_ + n_;
    spectra_ = time_ + n_;
  }
  static std::uint64_t workFloats(std::uint64_t b, std::uint64_t rendered) {
    const std::uint64_t n = 2 * b;
    // For b = 256 and two channels this is 2048 + 4096 + 1024 + 4096 = 11264 floats.
    return 8 * b + 8 * n + 2 * n + 4 * n * std::max<std::uint64_t>(rendered, 1);
  }

  void render(const float* records, const PathArrival* first, const PathArrival* last, const Segment& s) {
    // The noise overwrites amplitudes and directions and the paths add to them, so this order is
    // required.
    synthesizeSegmentNoise(records, in_.noise + s.pos, s.a, gain_, amp_, dir_);
    addDiscretePaths(first, std::uint64_t(last - first), in_.sampleRate, s.pos, s.a, gain_, amp_, dir_);
    if (in_.hrtf) {
      renderFiltered(s);
    } else {
      renderHarmonic(s);
    }
  }

 private:
  // The lane spectrum of harmonic h's band signals over the segment.
  void transformHarmonic(int h, const Segment& s) {
    for (std::uint64_t i = 0; i < s.a; ++i) {
      _mm_storeu_ps(transform_ + 4 * i, _mm_mul_ps(_mm_set1_ps(dir_[4 * i + h]), _mm_loadu_ps(amp_ + 4 * i)));
    }
    // Pads the segment to the transform length so that the filter tail does not wrap onto its
    // start.
    std::memset(transform_ + 4 * s.a, 0, 4 * (n_ - s.a) * sizeof(float));
    in_.synthesis->filters->lanes.forward(transform_, transform_, fftWork_);
  }

  // Sums the lanes of a spectrum, transforms back and overlap-adds into channel c.
  void overlapAdd(const float* lanes, std::uint64_t c, const Segment& s) {
    inverseOfLaneSum(in_.synthesis->filters->transform, lanes, n_, packed_, time_, fftWork_);
    float* out = response_.channel(c) + s.pos;
    // The first a frames already hold the previous tail or zeros, so they are added to. The frames
    // after them may hold old data and are overwritten.
    if (s.pos > 0) {
      simd::add(out, time_, s.a);
      std::memcpy(out + s.a, time_ + s.a, (s.f - s.a) * sizeof(float));
    } else {
      std::memcpy(out, time_, s.f * sizeof(float));
    }
  }

  void renderHarmonic(const Segment& s) {
    const std::uint64_t harmonics = std::min<std::uint64_t>(nr_, 4);
    for (std::uint64_t c = 0; c < harmonics; ++c) {
      transformHarmonic(int(c), s);
      multiplySpectra(transform_, in_.synthesis->spectra.data(), transform_, n_, false);
      overlapAdd(transform_, c, s);
    }
    for (std::uint64_t c = harmonics; c < nr_; ++c) {
      // Covers the same frames an overlap-add would write anew; those before were cleared by the
      // preceding segment.
      const std::uint64_t from = s.pos > 0 ? s.pos + s.a : s.pos;
      std::memset(response_.channel(c) + from, 0, (s.pos + s.f - from) * sizeof(float));
    }
  }

  void renderFiltered(const Segment& s) {
    const SHDataSet& filters = *in_.hrtf;
    for (int h = 0; h < 4; ++h) {
      transformHarmonic(h, s);
      for (std::uint64_t c = 0; c < nr_; ++c) {
        const float* filter = filters.data() + (h * filters.count + c) * filters.floatsPerChannel();
        // The first harmonic overwrites the channel's sum and the other three add to it, so each
        // harmonic is transformed once however many channels there are.
        multiplySpectra(transform_, filter, spectra_ + c * 4 * n_, n_, h > 0);
      }
    }
    for (std::uint64_t c = 0; c < nr_; ++c) overlapAdd(spectra_ + c * 4 * n_, c, s);
  }

  const ReflectionInput& in_;
  SampleBuffer& response_;
  std::uint64_t nr_, b_, n_;
  float gain_;
  float *amp_, *dir_, *transform_, *fftWork_, *packed_, *time_, *spectra_;
};

void zeroFrames(SampleBuffer& buffer, std::uint64_t channels, std::uint64_t from, std::uint64_t to) {
  // The test keeps the unsigned difference from wrapping when the range is reversed.
  if (to > from) buffer.clearRegion(0, channels, from, to - from);
}

}  // namespace

void synthesizeSegmentNoise(const float* records, const float* nz, std::uint64_t a, float gain, float* amplitudes,
                            float* directions) {
  for (std::uint64_t i = 0; i < a; ++i) {
    const float* e = records + 8 * i;
    const float* w = e + 4;
    float* amp = amplitudes + 4 * i;
    float* dir = directions + 4 * i;
    // Each record holds four band energies, then four direction sums. One noise value drives the
    // four bands of a frame.
    _mm_storeu_ps(amp, _mm_mul_ps(_mm_sqrt_ps(_mm_loadu_ps(e)), _mm_set1_ps(nz[i] * gain)));
    const float sum = e[0] + e[1] + e[2] + e[3];
    // Too little energy to divide by, so the direction is passed on as it is.
    if (sum < kTiny) {
      std::copy_n(w, 4, dir);
      continue;
    }
    float d[4];
    for (int k = 0; k < 4; ++k) d[k] = w[k] / sum;
    const float d0 = d[0] * d[0];
    // Measures how directional the frame is: a single plane wave has d0 squared = 1 / (4 pi) and
    // first-order squares summing to 3 / (4 pi), giving 1. No net direction gives 0.
    const float g = (d[1] * d[1] + d[2] * d[2] + d[3] * d[3]) / (3.0f * d0);
    if (g < 0.5f) {
      float h[4] = {d[0], d[1] + nz[4 * i + 1], d[2] + nz[4 * i + 2], d[3] + nz[4 * i + 3]};
      // Scales the first-order part down so that the squared norm does not exceed that of a plane
      // wave; shorter vectors are left alone.
      const float r = std::sqrt((kInversePi - d0) / (h[1] * h[1] + h[2] * h[2] + h[3] * h[3]));
      if (r < 1.0f) {
        for (int k = 1; k < 4; ++k) h[k] *= r;
      }
      // At g = 0 the randomised direction is used in full, and towards 0.5 the original makes up
      // half.
      for (int k = 0; k < 4; ++k) d[k] = h[k] + g * (d[k] - h[k]);
    }
    std::copy_n(d, 4, dir);
  }
}

void addDiscretePaths(const PathArrival* paths, std::uint64_t count, float sampleRate, std::uint64_t pos,
                      std::uint64_t a, float gain, float* amplitudes, float* directions) {
  for (std::uint64_t p = 0; p < count; ++p) {
    // A path earlier than the segment wraps to a huge index, which the range test below rejects.
    const std::uint64_t idx = std::uint64_t(paths[p].time * sampleRate) - pos;
    const float* e = paths[p].accumulator;
    const float energy = e[0] + e[1] + e[2] + e[3];
    if (idx >= a || !(energy > kTiny)) continue;
    float* amp = amplitudes + 4 * idx;
    float* dir = directions + 4 * idx;
    // Taken before the path is added, as it weights the old direction: with 3 here and a path
    // energy of 1, the old direction counts for three quarters.
    const float old = amp[0] * amp[0] + amp[1] * amp[1] + amp[2] * amp[2] + amp[3] * amp[3];
    for (int b = 0; b < 4; ++b) amp[b] += std::sqrt(e[b]) * gain;
    for (int k = 0; k < 4; ++k) {
      const float* harmonic = e + 4 + 4 * k;
      dir[k] = (old * dir[k] + harmonic[0] + harmonic[1] + harmonic[2] + harmonic[3]) / (old + energy);
    }
  }
}

bool renderReflectionIR(const ReflectionInput& in, SampleBuffer& response, ReflectionScratch& scratch) {
  const std::uint64_t b = in.segment, n = 2 * b, length = in.responseLength;
  if (b == 0 || !in.synthesis || !in.synthesis->filters || in.synthesis->length != n) return false;
  // A segment reads up to four noise values per frame from its start, so the last one can reach 3b
  // values past the response.
  if (!in.noise || in.noiseLength < length + 3 * b || response.frames() < length) return false;
  std::uint64_t rendered = response.channels();
  if (in.hrtf) {
    // Order 1 is the minimum because four harmonics are read from the filters.
    if (in.hrtf->order < 1 || in.hrtf->layout != SHDataSet::kLaneSpectra || in.hrtf->length != n) return false;
    rendered = std::min(rendered, in.hrtf->count);
  }
  if (!scratch.work.resize(SegmentRenderer::workFloats(b, rendered))) return false;
  SegmentRenderer renderer(in, response, rendered, scratch.work.data());

  std::uint64_t pos = 0, covered = 0, j = 0;
  double t0 = 0.0;
  // The first segment has no tail before it, which is the same as following an empty bin.
  bool previousEmpty = true;
  for (std::uint64_t k = 0; k < in.binCount && pos < length; ++k) {
    const std::uint64_t rem = length - pos;
    // For a length of 1000 and b = 256, the segment at 512 has a = 256 and f = 488, and the one at
    // 768 has 232 for both.
    const Segment s{pos, std::min(rem, b), std::min(rem, n)};
    const double t1 = t0 + double(s.a) / in.sampleRate;
    while (j < in.pathCount && in.paths[j].time < t0) ++j;  // before this segment: not added
    std::uint64_t end = j;
    while (end < in.pathCount && in.paths[end].time < t1) ++end;
    if (in.bins[k].data) {
      renderer.render(in.bins[k].data, in.paths + j, in.paths + end, s);
      previousEmpty = false;
      covered = std::max(covered, s.pos + s.f);
    } else {
      // After a rendered segment these frames hold its tail and must be kept.
      if (previousEmpty) zeroFrames(response, rendered, s.pos, s.pos + s.a);
      // The next segment adds to these frames, so they must be zero. After the last bin nothing
      // adds, and the final clear handles the rest.
      if (k + 1 < in.binCount) zeroFrames(response, rendered, s.pos + s.a, s.pos + s.f);
      covered = std::max(covered, k + 1 < in.binCount ? s.pos + s.f : s.pos + s.a);
      previousEmpty = true;
    }
    // Later segments write only from pos + a on, so these frames are complete by now.
    if (in.roomModes) in.roomModes->process(response, s.pos, s.a);
    pos += s.a;
    t0 = t1;
    j = end;
  }
  zeroFrames(response, rendered, covered, length);  // frames no segment reached
  if (rendered < response.channels()) response.clearRegion(rendered, response.channels() - rendered, 0, length);
  return true;
}

}  // namespace kyxa
