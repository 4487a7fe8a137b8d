#pragma once

#include <cstdint>

#include "dsp/fft/lane_fft.h"
#include "platform/memory.h"

namespace kyxa::fft {

// What every set-up holds: the size, the complex vector count, the factor list
// (entry 0 the factorised length, entry 1 the factor count, then the radices), the
// e-table of the four-lane join and the lane transform.
struct SetupRecord {
  std::int32_t size = 0;
  std::int32_t complexVectorCount = 0;
  std::int32_t factors[15] = {};
  std::int32_t kind = 0;
  AlignedArray<float> eTable;
  LanePlan lanes;

  void clear();
};

// Factor list of n for trial radices in order; a 2 always moves to the front.
void factorize(std::int32_t n, const int* trial, int trialCount, std::int32_t factors[15]);
// cos and sin of -2 pi m k / size for k < count, m = 1..3, grouped by four k.
bool fillETable(AlignedArray<float>& table, int size, int count);

// Joins the four packed lane spectra into the internal or the ordered layout, and
// back (times 4); `in`/`out` differ from `lanes`.
void finalizeReal(const SetupRecord& setup, const float* lanes, float* out, bool ordered);
void preprocessReal(const SetupRecord& setup, const float* in, float* lanes, bool ordered);
void finalizeComplex(const SetupRecord& setup, const float* lanes, float* out, bool ordered);
void preprocessComplex(const SetupRecord& setup, const float* in, float* lanes, bool ordered);

// AVX2 with FMA only (paired_transforms.cpp): the forward real transforms of inB and
// inC into their internal-layout spectra outB and outC, the two transforms side by
// side in every register; `work` holds 4N floats.
void forwardPair(const SetupRecord& setup, const float* inB, const float* inC, float* outB, float* outC,
                 float* work);
// AVX2 with FMA only (paired_transforms.cpp): the inverse real transforms of the bin
// products a · b and a · c of internal-layout spectra into outB and outC, the two
// transforms side by side in every register; `work` holds 4N floats.
void inverseProductPair(const SetupRecord& setup, const float* a, const float* b, const float* c, float* outB,
                        float* outC, float* work);

}  // namespace kyxa::fft
