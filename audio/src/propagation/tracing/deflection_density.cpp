/*
 * Evaluates how densely rays near an edge bend by a given angle, normalised by a closed-form
 * integral instead of numeric sampling.
 */
#include "propagation/tracing/deflection_density.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace kyxa {
namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

// The antiderivative of the density at angle a, over the square root z.
Complex antiderivative(double x, double a, Complex z) {
  const Complex j(0.0, 1.0);
  const double s = std::sqrt(2.0) * std::tan(a * 0.5);
  const double k = 2.0 * kPi * x;
  // The first term integrates the cosine part of the density, the second the constant part. k
  // stays below the magnitude of z, which keeps the arctangents off their branch cuts.
  return z * std::atan(std::sqrt(2.0) * kPi * x * std::sin(a)) -
         j * k * (std::atan((k - j * s) / z) - std::atan((k + j * s) / z));
}

}  // namespace

double deflectionNormalisation(double x, double incidenceAngle) {
  const Complex z = std::sqrt(Complex(-2.0 - 4.0 * kPi * kPi * x * x, 0.0));
  const Complex z2 = 4.0 * kPi * x * std::sqrt(Complex(-1.0 - 2.0 * kPi * kPi * x * x, 0.0));
  const Complex f = antiderivative(x, incidenceAngle + kPi / 2, z) - antiderivative(x, incidenceAngle - kPi / 2, z);
  // z2 is proportional to x, so x must not be 0. The quotient is real in exact arithmetic, and
  // taking the real part drops only rounding.
  return std::fabs((f / z2).real());
}

void deflectionDensity(float out[4], const float x[4], float incidenceAngle, float bendAngle) {
  for (int b = 0; b < 4; ++b) {
    if (x[b] >= 6.0f) {
      out[b] = bendAngle == 0.0f ? 1.0f : 0.0f;
      continue;
    }
    const float bent = std::numbers::pi_v<float> * x[b] * std::sin(bendAngle);
    const float p = (1.0f + std::cos(bendAngle)) / (2.0f * (1.0f + 2.0f * bent * bent));
    out[b] = float(double(p) / deflectionNormalisation(x[b], incidenceAngle));
  }
}

}  // namespace kyxa
