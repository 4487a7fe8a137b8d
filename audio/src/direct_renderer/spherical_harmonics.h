#pragma once

#include <cstdint>

// Real spherical harmonics of the direct renderer (ACN order, orthonormal, with the
// Condon-Shortley phase) and the ambisonic encoders built on them (SN3D, frame
// front = -z, left = -x, up = +y of the renderer's axes).
namespace kyxa::sh {

// K(l, m) = sqrt((2l + 1) / 4π · (l − m)! / (l + m)!).
float normalization(int l, int m);
// The associated Legendre function P_l^m(x), 0 <= m <= l, Condon-Shortley phase included.
float legendre(int l, int m, float x);

using Evaluator = void (*)(float x, float y, float z, float* out);
void evaluateOrder0(float x, float y, float z, float* out);
void evaluateOrder1(float x, float y, float z, float* out);
void evaluateOrder2(float x, float y, float z, float* out);
void evaluateOrder3(float x, float y, float z, float* out);
void evaluateOrder4(float x, float y, float z, float* out);
void evaluateOrder5(float x, float y, float z, float* out);
void evaluateOrder6(float x, float y, float z, float* out);
void evaluateOrder7(float x, float y, float z, float* out);
void evaluateOrder8(float x, float y, float z, float* out);

// The closed forms in double precision, for orders 0 to 8.
void evaluateDouble(int order, double x, double y, double z, double* out);
// The (order + 1)² coefficients of the unit direction (x, y, z).
void evaluate(int order, float x, float y, float z, float* out);
// The first-order basis without the Condon-Shortley phase.
void evaluateFirstOrderPositive(float x, float y, float z, float* out);

// SN3D weight of degree l: sqrt(4π / (2l + 1)).
float sn3dWeight(int l);
// Ambisonic coefficients of the renderer-axes direction (x, y, z).
void encodeSN3D(int order, float x, float y, float z, float* out);
// As encodeSN3D, with order 1 written exactly as (1, −x, y, −z).
void encodeDirection(int order, const float direction[3], float* out);
// As encodeDirection; format 1 at order 1 rewrites the four values as W, X, Y, Z
// with W scaled by √2.
void encodeMono(const float direction[3], int format, int order, float* out);

}  // namespace kyxa::sh
