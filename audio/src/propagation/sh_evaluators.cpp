/*
 * Sums four-band spherical-harmonic series for one unit direction. Orders up to 9 go through a
 * table of fixed-order functions, all instances of one template that weights precomputed basis
 * values. Higher orders take the order 9 sum first and then add the terms from l = 10 on, so the
 * second step relies on the first having written the output.
 */
#include "propagation/sh_evaluators.h"

#include <cmath>

#include "geometric/sh_basis.h"

namespace kyxa::sh {
namespace {

// Overwrites out, whereas addHighOrders adds to it. N fixes the basis size at compile time: 1
// value for N = 0, 100 for N = 9.
template <int N>
float* sumOrder(float out[4], float x, float y, float z, const float (*coefficients)[4]) {
  float basis[(N + 1) * (N + 1)];
  kSHBasisEvaluators[N](x, y, z, basis);
  float sum[4] = {0, 0, 0, 0};
  for (int k = 0; k < (N + 1) * (N + 1); ++k) {
    for (int b = 0; b < 4; ++b) sum[b] += coefficients[k][b] * basis[k];
  }
  for (int b = 0; b < 4; ++b) out[b] = sum[b];
  return out;
}

// Adds the terms of l = 10 .. order: Y(l, m) = sqrt(2) K(l, |m|) P(l, |m|)(cos theta)
// times cos(m phi) or sin(|m| phi), K and P in float as the evaluators of the
// patterns' tools compute them.
void addHighOrders(float out[4], std::uint64_t order, float x, float y, float z, const float (*coefficients)[4]) {
  // Rounding can leave z just beyond 1, where acos would give NaN, hence the clamp.
  const float theta = std::acos(std::fmax(-1.0f, std::fmin(1.0f, z)));
  const float rho = std::sqrt(x * x + y * y);
  // On the pole x / rho would be 0 / 0. The substitute angle does no harm there: sinTheta is 0,
  // which removes the terms with m > 0, and m = 0 ignores phi.
  float phi = std::acos(rho > 0.0f ? std::fmax(-1.0f, std::fmin(1.0f, x / rho)) : 0.0f);
  // acos covers only 0 to pi, so the lower half is mirrored: (0, -1) gives pi / 2, then 3 pi / 2.
  if (!(y >= 0.0f)) phi = 6.2831855f - phi;
  const float t = std::cos(theta);
  const float sinTheta = std::sqrt(std::fmax(0.0f, 1.0f - t * t));
  for (std::uint64_t m = 0; m <= order; ++m) {
    // P(m, m) = (2m - 1)!! (1 - t^2)^(m / 2), then upwards in l.
    float pmm = 1.0f;
    for (std::uint64_t i = 1; i <= m; ++i) pmm *= float(2 * i - 1) * sinTheta;
    float previous = 0.0f, current = pmm;
    // Starts at l = m even though lower terms are skipped below, because the recurrence needs both
    // preceding values.
    for (std::uint64_t l = m; l <= order; ++l) {
      if (l == m + 1) {
        previous = current;
        current = float(2 * m + 1) * t * pmm;
      } else if (l > m + 1) {
        // For m = 0 and l = 2 this gives (3 t t - 1) / 2.
        const float next = (float(2 * l - 1) * t * current - float(l + m - 1) * previous) / float(l - m);
        previous = current;
        current = next;
      }
      if (l < 10) continue;
      float ratio = 1.0f;  // (l - m)! / (l + m)!
      // For l = 10, m = 1 this divides by 10 and 11. For m = 0 the loop is empty and the ratio
      // stays 1.
      for (std::uint64_t k = l - m + 1; k <= l + m; ++k) ratio /= float(k);
      const float k = std::sqrt(float(2 * l + 1) * ratio / 12.566371f) * current;
      // The index of m = 0 within degree l: 110 for l = 10, whose terms occupy 100 to 120. Cosine
      // terms lie above it, sine terms below.
      const std::uint64_t centre = l * (l + 1);
      if (m == 0) {
        for (int b = 0; b < 4; ++b) out[b] += coefficients[centre][b] * k;
      } else {
        const float c = 1.4142135f * k * std::cos(float(m) * phi);
        const float s = 1.4142135f * k * std::sin(float(m) * phi);
        for (int b = 0; b < 4; ++b) out[b] += coefficients[centre + m][b] * c + coefficients[centre - m][b] * s;
      }
    }
  }
}

}  // namespace

float* evaluateOrder0(float o[4], float x, float y, float z, const float (*c)[4]) { return sumOrder<0>(o, x, y, z, c); }
float* evaluateOrder1(float o[4], float x, float y, float z, const float (*c)[4]) { return sumOrder<1>(o, x, y, z, c); }
float* evaluateOrder2(float o[4], float x, float y, float z, const float (*c)[4]) { return sumOrder<2>(o, x, y, z, c); }
float* evaluateOrder3(float o[4], float x, float y, float z, const float (*c)[4]) { return sumOrder<3>(o, x, y, z, c); }
float* evaluateOrder4(float o[4], float x, float y, float z, const float (*c)[4]) { return sumOrder<4>(o, x, y, z, c); }
float* evaluateOrder5(float o[4], float x, float y, float z, const float (*c)[4]) { return sumOrder<5>(o, x, y, z, c); }
float* evaluateOrder6(float o[4], float x, float y, float z, const float (*c)[4]) { return sumOrder<6>(o, x, y, z, c); }
float* evaluateOrder7(float o[4], float x, float y, float z, const float (*c)[4]) { return sumOrder<7>(o, x, y, z, c); }
float* evaluateOrder8(float o[4], float x, float y, float z, const float (*c)[4]) { return sumOrder<8>(o, x, y, z, c); }
float* evaluateOrder9(float o[4], float x, float y, float z, const float (*c)[4]) { return sumOrder<9>(o, x, y, z, c); }

const Evaluator kEvaluators[10] = {evaluateOrder0, evaluateOrder1, evaluateOrder2, evaluateOrder3, evaluateOrder4,
                                   evaluateOrder5, evaluateOrder6, evaluateOrder7, evaluateOrder8, evaluateOrder9};

float* evaluate(float out[4], std::uint64_t order, float x, float y, float z, const float (*coefficients)[4]) {
  if (order <= 9) return kEvaluators[order](out, x, y, z, coefficients);
  evaluateOrder9(out, x, y, z, coefficients);
  addHighOrders(out, order, x, y, z, coefficients);
  return out;
}

}  // namespace kyxa::sh
