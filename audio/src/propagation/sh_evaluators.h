#pragma once

#include <cstdint>

namespace kyxa::sh {

// Sums coefficient[l(l + 1) + m] x Y(l, m)(x, y, z) over l = 0 .. N band-wise on
// four-band coefficient vectors into out, for the unit direction (x, y, z).
using Evaluator = float* (*)(float out[4], float x, float y, float z, const float (*coefficients)[4]);
float* evaluateOrder0(float out[4], float x, float y, float z, const float (*coefficients)[4]);
float* evaluateOrder1(float out[4], float x, float y, float z, const float (*coefficients)[4]);
float* evaluateOrder2(float out[4], float x, float y, float z, const float (*coefficients)[4]);
float* evaluateOrder3(float out[4], float x, float y, float z, const float (*coefficients)[4]);
float* evaluateOrder4(float out[4], float x, float y, float z, const float (*coefficients)[4]);
float* evaluateOrder5(float out[4], float x, float y, float z, const float (*coefficients)[4]);
float* evaluateOrder6(float out[4], float x, float y, float z, const float (*coefficients)[4]);
float* evaluateOrder7(float out[4], float x, float y, float z, const float (*coefficients)[4]);
float* evaluateOrder8(float out[4], float x, float y, float z, const float (*coefficients)[4]);
float* evaluateOrder9(float out[4], float x, float y, float z, const float (*coefficients)[4]);
extern const Evaluator kEvaluators[10];

// Any order: the table up to 9, the terms of l = 10 .. order added from the
// associated Legendre recurrence in polar angles.
float* evaluate(float out[4], std::uint64_t order, float x, float y, float z, const float (*coefficients)[4]);

}  // namespace kyxa::sh
