#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/memory.h"

namespace kyxa::fft {

// Four independent transforms at once, one per lane of an SSE vector. Data are
// arrays of complex vectors: four real parts, then the four imaginary parts.
//
// complexForward()/complexBackward(): mixed-radix (4, 2, 3, 5) Stockham transform of
// m points per lane, the time side as interleaved (re, im) points, point 4t + j
// being point t of lane j.
// realForward()/realBackward(): real transform of 2m samples per lane through the
// complex one; the spectrum is packed, complex vector 0 holding (DC, Nyquist).
// No scaling anywhere: backward after forward gives m (complex) or 2m (real)
// times the input.
class LanePlan {
 public:
  bool initialize(int complexLength);
  void release();
  int complexLength() const { return m_; }

  // Reads 4m interleaved points from `in`, ping-pongs between a and b (a distinct
  // from `in`) and answers where the lanes' spectra lie (a or b).
  float* complexForward(const float* in, float* a, float* b) const;
  // Backward of the lanes' spectra: `spectrum` may be overwritten; the passes
  // ping-pong among `spectrum`, `other` and `out` (distinct from both), which
  // receives m times the points, interleaved.
  void complexBackward(float* spectrum, float* other, float* out) const;
  // Real forward of `in` (2m samples per lane, read as m complex vectors) through
  // a and b as complexForward(); answers the buffer holding the packed spectrum.
  float* realForward(const float* in, float* a, float* b) const;
  // Real backward: `spectrum` (packed) may be overwritten; the passes ping-pong
  // among `spectrum`, `other` and `out` (distinct from both), which receives 2m
  // times the signal.
  void realBackward(float* spectrum, float* other, float* out) const;
  // Two real forward transforms at once (AVX2 with FMA only, paired_transforms.cpp):
  // reads each signal (2m samples per lane, 8m floats) from its own row, ping-pongs
  // between a and b (distinct from both rows) and answers the one holding both packed
  // spectra in realBackwardPair's layout.
  float* realForwardPair(const float* inB, const float* inC, float* a, float* b) const;
  // Two real backward transforms at once (AVX2 with FMA only, paired_transforms.cpp):
  // each complex vector of `spectrum` is 16 floats, the real parts of the first
  // transform's four lanes and of the second's, then their imaginary parts (m such
  // vectors). The passes ping-pong between `spectrum` and `other` (both may be
  // overwritten); the last writes each signal, 2m times, to its own row (outB,
  // outC, 8m floats each, distinct from both).
  void realBackwardPair(float* spectrum, float* other, float* outB, float* outC) const;

 private:
  struct Stage {
    int radix;
    int length;
    std::size_t twiddles;
  };
  // What the outer stages do besides their butterflies. Real: the last forward stage
  // splits the real spectrum, the first backward one joins it. Interleaved: the
  // first forward stage reads, the last backward one writes, interleaved points.
  enum class Ends { Real, Interleaved };
  template <bool Backward, Ends E>
  float* runStages(const float* in, float* a, float* b) const;
  template <Ends E>
  void backwardInto(float* spectrum, float* other, float* out) const;

  int m_ = 0;
  int stageCount_ = 0;
  Stage stages_[32] = {};
  AlignedArray<float> twiddles_;  // per stage, p and j: cos and sin of -2 pi j p / length
  AlignedArray<float> split_;     // cos and sin of -2 pi k / (2m), k < m
};

// Scratch of two buffers of `floats` floats: the caller's work buffer (when given)
// as the first, a stack block or, for large sizes, a heap block as the second.
class Scratch {
 public:
  Scratch(std::size_t floats, float* work);
  bool ok() const { return first_ && second_; }
  float* first() { return first_; }
  float* second() { return second_; }

 private:
  static constexpr std::size_t kLocal = 16384;
  alignas(16) float local_[kLocal];
  AlignedArray<float> heap_;
  float* first_ = nullptr;
  float* second_ = nullptr;
};

}  // namespace kyxa::fft
