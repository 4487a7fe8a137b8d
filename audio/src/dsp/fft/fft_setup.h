#pragma once

#include <cstdint>

namespace kyxa::fft {

// The direct engine's transforms: a heap set-up of either kind behind one handle.
struct Setup;

// A real (kind 0) or complex (any other kind) set-up of n points, or null when n
// breaks the size rules (N/4 must factor into 2, 3 and 5) or memory is short.
Setup* createSetup(std::int32_t n, std::int32_t kind);
void destroySetup(Setup* setup);
std::int32_t getSize(const Setup* setup);
// Direction 0 forward, any other value backward; the spectrum side is in the
// internal layout (transform) or the ordered layout (transformOrdered).
void transform(const Setup* setup, const float* in, float* out, float* work, int direction);
void transformOrdered(const Setup* setup, const float* in, float* out, float* work, int direction);
// ab += a * b * scaling, bin by bin, on internal-layout spectra (any may alias).
void convolveAccumulate(const Setup* setup, const float* a, const float* b, float* ab, float scaling);
// The forward transforms (direction 0, internal layout) of inB into outB and of inC
// into outC, as transform of each gives (up to float rounding); with AVX2 and FMA a
// real set-up runs both in one pass. `work` holds 4N floats and differs from every
// other operand; the outputs differ from the inputs.
void transformPair(const Setup* setup, const float* inB, const float* inC, float* outB, float* outC, float* work);
// The inverse transforms (direction 1) of the bin products a · b into outB and a · c
// into outC, as convolveAccumulate into a zeroed row and transform of it give for
// each (up to float rounding). With AVX2 and FMA a real set-up runs both in one
// pass, the product taken as the transform reads its input. `work` holds 4N floats
// and differs from every other operand; the outputs differ from the inputs.
void convolveInversePair(const Setup* setup, const float* a, const float* b, const float* c, float* outB, float* outC,
                         float* work);

}  // namespace kyxa::fft
