/*
 * Transforms four lanes at once in passes that each read one buffer and write another. initialize
 * turns the length into a list of stages with their twiddle rows, and runStages walks that list,
 * giving the first or last pass the extra work of handling interleaved points or of splitting or
 * joining a real spectrum. The backward entry points choose the buffers so that the last pass
 * lands in the caller's output, and Scratch supplies working memory.
 */
#include "dsp/fft/lane_fft.h"

#include <xmmintrin.h>

#include <cmath>
#include <numbers>

#include "dsp/fft/multiversion.h"

namespace kyxa::fft {
namespace {

#define KYXA_LANE_WIDTH 4
#include "dsp/fft/lane_kernels.inc"
#undef KYXA_LANE_WIDTH

// The stages, built for AVX2 with fused multiply-add beside the default.
KYXA_MULTIVERSION void forwardStage(int radix, const float* src, float* dst, std::size_t count,
                                    std::size_t stride, const float* tw, bool interleaved) {
  anyStage<false>(radix, src, dst, count, stride, tw, interleaved);
}

KYXA_MULTIVERSION void backwardStage(int radix, const float* src, float* dst, std::size_t count,
                                     std::size_t stride, const float* tw, bool interleaved) {
  anyStage<true>(radix, src, dst, count, stride, tw, interleaved);
}

// The last stage has a length equal to its radix, so its count is 1 and its twiddles are all 1;
// neither is passed.
KYXA_MULTIVERSION void forwardSplitStage(int radix, const float* src, float* dst, std::size_t stride,
                                         const float* split) {
  anySplitStage(radix, src, dst, stride, split);
}

KYXA_MULTIVERSION void backwardJoinStage(int radix, const float* src, float* dst, std::size_t count,
                                         const float* tw, const float* split) {
  anyJoinStage(radix, src, dst, count, tw, split);
}

}  // namespace

bool LanePlan::initialize(int complexLength) {
  release();
  if (complexLength <= 0) return false;
  int remaining = complexLength;
  std::size_t twiddleFloats = 0;
  int length = complexLength;
  for (int radix : kRadices) {
    while (remaining % radix == 0) {
      if (stageCount_ == 32) return false;
      // Each stage records where its row starts: 24 splits into radices 4, 2, 3 with lengths 24,
      // 6, 3, taking 36, 6 and 4 floats at offsets 0, 36 and 42.
      stages_[stageCount_++] = {radix, length, twiddleFloats};
      twiddleFloats += std::size_t(2) * (radix - 1) * (length / radix);
      length /= radix;
      remaining /= radix;
    }
  }
  if (remaining != 1) {
    stageCount_ = 0;
    return false;
  }
  if (!twiddles_.resize(twiddleFloats + 4) || !split_.resize(std::size_t(2) * complexLength)) {
    release();
    return false;
  }
  auto put = [](float* at, double angle) {
    at[0] = float(std::cos(angle));
    at[1] = float(std::sin(angle));
  };
  for (int s = 0; s < stageCount_; ++s) {
    const Stage& stage = stages_[s];
    float* row = twiddles_.data() + stage.twiddles;
    int count = stage.length / stage.radix;
    for (int p = 0; p < count; ++p) {
      // p varies slowest: for length 12 and radix 4, the pair for p = 1, j = 2 lies at float 8 of
      // the row, with angle -pi/3.
      for (int j = 1; j < stage.radix; ++j, row += 2) put(row, -2.0 * std::numbers::pi * double(j) * p / stage.length);
    }
  }
  for (int k = 0; k < complexLength; ++k) put(split_.data() + 2 * k, -std::numbers::pi * k / complexLength);
  // Set last, so a failed call leaves the length at 0.
  m_ = complexLength;
  return true;
}

void LanePlan::release() {
  m_ = 0;
  stageCount_ = 0;
  twiddles_.release();
  split_.release();
}

template <bool Backward, LanePlan::Ends E>
float* LanePlan::runStages(const float* in, float* a, float* b) const {
  constexpr bool real = E == Ends::Real, interleaved = E == Ends::Interleaved;
  const float* src = in;
  float* dst = a;
  std::size_t stride = 1;
  for (int s = 0; s < stageCount_; ++s) {
    const Stage& st = stages_[s];
    const std::size_t count = std::size_t(st.length / st.radix);
    const float* tw = twiddles_.data() + st.twiddles;
    const bool first = s == 0, last = s == stageCount_ - 1;
    if (real && Backward && first) {
      backwardJoinStage(st.radix, src, dst, count, tw, split_.data());
    } else if (real && !Backward && last) {
      forwardSplitStage(st.radix, src, dst, stride, split_.data());
    } else if (Backward) {
      backwardStage(st.radix, src, dst, count, stride, tw, interleaved && last);
    } else {
      forwardStage(st.radix, src, dst, count, stride, tw, interleaved && first);
    }
    // count * radix * stride stays equal to m: for 24 the stages use 6 * 4 * 1, 3 * 2 * 4 and 1 *
    // 3 * 8.
    stride *= st.radix;
    src = dst;
    dst = dst == a ? b : a;
  }
  if (stageCount_ == 0) {
    // One point per lane: nothing to transform, and a real spectrum only packs its ends.
    for (int i = 0; i < m_; ++i) {
      if constexpr (real) {
        // The same step serves both directions: samples 3 and 1 give DC 4 and Nyquist 2, and those
        // give 6 and 2, twice the samples.
        store(a, i, packEnds(load(in, i)));
      } else if constexpr (interleaved && Backward) {
        storeInterleaved(a, i, load(in, i));
      } else {
        store(a, i, interleaved ? loadInterleaved(in, i) : load(in, i));
      }
    }
    return a;
  }
  return const_cast<float*>(src);
}

template <LanePlan::Ends E>
void LanePlan::backwardInto(float* spectrum, float* other, float* out) const {
  // Ping-pong so that the last stage writes `out`.
  if (stageCount_ % 2 == 1 || stageCount_ == 0) {
    // With three stages the writes go to out, spectrum, out; `spectrum` can be reused because only
    // the first pass reads the input. With no stages the result goes to the first buffer, so that
    // must be `out` as well.
    runStages<true, E>(spectrum, out, spectrum);
  } else {
    runStages<true, E>(spectrum, other, out);
  }
}

float* LanePlan::complexForward(const float* in, float* a, float* b) const {
  return runStages<false, Ends::Interleaved>(in, a, b);
}

void LanePlan::complexBackward(float* spectrum, float* other, float* out) const {
  backwardInto<Ends::Interleaved>(spectrum, other, out);
}

float* LanePlan::realForward(const float* in, float* a, float* b) const {
  return runStages<false, Ends::Real>(in, a, b);
}

void LanePlan::realBackward(float* spectrum, float* other, float* out) const {
  backwardInto<Ends::Real>(spectrum, other, out);
}

Scratch::Scratch(std::size_t floats, float* work) {
  std::size_t needed = work ? floats : 2 * floats;
  float* own = nullptr;
  // The local block holds 16384 floats: a complex N up to 8192 stays off the heap with a work
  // buffer, up to 4096 without one.
  if (needed <= kLocal) {
    own = local_;
  } else if (heap_.resize(needed)) {
    own = heap_.data();
  }
  // Both pointers stay null, even when a work buffer was given, so ok() is false.
  if (!own) return;
  if (work) {
    first_ = work;
    second_ = own;
  } else {
    first_ = own;
    second_ = own + floats;
  }
}

}  // namespace kyxa::fft
