#include "geometric/sh_basis.h"

#include <cmath>
#include <numbers>

namespace kyxa {

// Associated Legendre functions divided by sin^m, built from z by the upward
// recurrence, times the running products (x + iy)^m in real form: exact
// polynomials in x, y and z, also on the poles.
void evaluateSHBasis(int order, float x, float y, float z, float* out) {
  if (order < 0) return;
  const double zd = z;
  double a = 1.0, b = 0.0;  // Re and Im of (x + iy)^m
  double doubleFactorial = 1.0;  // (2m - 1)!!
  for (int m = 0; m <= order; ++m) {
    if (m > 0) {
      double na = a * x - b * y;
      b = b * x + a * y;
      a = na;
      doubleFactorial *= 2.0 * m - 1.0;
    }
    double q2 = 0.0, q1 = doubleFactorial;  // Q(l - 2, m), Q(l - 1, m)
    for (int l = m; l <= order; ++l) {
      double q;
      if (l == m) {
        q = doubleFactorial;
      } else if (l == m + 1) {
        q = (2.0 * m + 1.0) * zd * doubleFactorial;
      } else {
        q = ((2.0 * l - 1.0) * zd * q1 - (l + m - 1.0) * q2) / double(l - m);
      }
      if (l > m) {
        q2 = q1;
        q1 = q;
      }
      // K(l, m) = sqrt((2l + 1) / 4 pi * (l - m)! / (l + m)!)
      double ratio = 1.0;
      for (int k = l - m + 1; k <= l + m; ++k) ratio /= k;
      double k = std::sqrt((2.0 * l + 1.0) / (4.0 * std::numbers::pi) * ratio);
      int index = l * l + l;
      if (m == 0) {
        out[index] = float(k * q);
      } else {
        out[index + m] = float(std::numbers::sqrt2 * k * q * a);
        out[index - m] = float(std::numbers::sqrt2 * k * q * b);
      }
    }
  }
}

namespace {
template <int Order>
void evaluateOrder(float x, float y, float z, float* out) {
  evaluateSHBasis(Order, x, y, z, out);
}
}  // namespace

const SHBasisEvaluator kSHBasisEvaluators[10] = {evaluateOrder<0>, evaluateOrder<1>, evaluateOrder<2>, evaluateOrder<3>,
                                                 evaluateOrder<4>, evaluateOrder<5>, evaluateOrder<6>, evaluateOrder<7>,
                                                 evaluateOrder<8>, evaluateOrder<9>};

}  // namespace kyxa
