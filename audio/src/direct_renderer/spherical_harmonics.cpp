/*
 * Computes real spherical harmonic values for a direction and turns them into ambisonic encoding
 * gains. Degrees up to 8 go through one polynomial routine in double precision, with coefficient
 * (l, m) stored at l * (l + 1) + m; higher degrees are appended by float recurrences on angles.
 * The encoders form a chain: encodeMono calls encodeDirection, which for orders other than 1 calls
 * encodeSN3D, which rescales the output of evaluate degree by degree. The caller supplies room for
 * (order + 1)² values.
 */
#include "direct_renderer/spherical_harmonics.h"

#include <cmath>
#include <complex>

namespace kyxa::sh {

namespace {

constexpr float kInverseFourPi = 0.07957747f;

// The polynomial part Q of P_l^m(z) = sin^m θ · Q_l^m(z) for every m <= l <= order.
void legendrePolynomials(int order, double z, double q[9][9]) {
  double diagonal = 1;
  for (int m = 0; m <= order; ++m) {
    // A running product of negated odd numbers: m = 0, 1, 2, 3 gives 1, -1, 3, -15. The minus sign
    // is where the Condon-Shortley phase enters.
    if (m > 0) diagonal *= -double(2 * m - 1);
    q[m][m] = diagonal;
    if (m + 1 <= order) q[m + 1][m] = z * double(2 * m + 1) * diagonal;
    for (int l = m + 2; l <= order; ++l)
      q[l][m] = (double(2 * l - 1) * z * q[l - 1][m] - double(l + m - 1) * q[l - 2][m]) / double(l - m);
  }
}

double normalizationDouble(int l, int m) {
  double ratio = 1;
  // Dividing by each k from l - m + 1 to l + m gives (l − m)! / (l + m)! without forming either
  // factorial: l = 2, m = 1 divides by 2 and 3, leaving 1/6, and m = 0 leaves 1.
  for (int k = l - m + 1; k <= l + m; ++k) ratio /= double(k);
  return std::sqrt(double(2 * l + 1) / (4 * M_PI) * ratio);
}

// The closed forms: polynomials in x, y, z, with sin^m θ · (cos mφ, sin mφ) taken as
// the real and imaginary parts of (x + iy)^m.
template <class T>
void evaluatePolynomial(int order, double x, double y, double z, T* out) {
  double q[9][9];
  legendrePolynomials(order, z, q);
  std::complex<double> power[9];
  power[0] = 1;
  // For a unit vector the magnitude of (x + iy)^m is sin^m θ, the factor that q leaves out. No
  // angle is computed, so at the poles the terms with m >= 1 simply become zero.
  for (int m = 1; m <= order; ++m) power[m] = power[m - 1] * std::complex<double>(x, y);
  for (int l = 0; l <= order; ++l) {
    out[l * (l + 1)] = T(normalizationDouble(l, 0) * q[l][0]);
    for (int m = 1; m <= l; ++m) {
      const double scale = std::sqrt(2.0) * normalizationDouble(l, m) * q[l][m];
      out[l * (l + 1) + m] = T(scale * power[m].real());
      out[l * (l + 1) - m] = T(scale * power[m].imag());
    }
  }
}

// Indexed by order in evaluate(), so the entries must stay in ascending order.
constexpr Evaluator kEvaluators[9] = {evaluateOrder0, evaluateOrder1, evaluateOrder2, evaluateOrder3, evaluateOrder4,
                                      evaluateOrder5, evaluateOrder6, evaluateOrder7, evaluateOrder8};

constexpr float kSN3DWeights[8] = {3.5449078f, 2.0466535f, 1.585331f, 1.3398492f,
                                   1.1816360f, 1.0688299f, 0.9831805f, 0.9152912f};

}  // namespace

void evaluateOrder0(float x, float y, float z, float* out) { evaluatePolynomial(0, x, y, z, out); }
void evaluateOrder1(float x, float y, float z, float* out) { evaluatePolynomial(1, x, y, z, out); }
void evaluateOrder2(float x, float y, float z, float* out) { evaluatePolynomial(2, x, y, z, out); }
void evaluateOrder3(float x, float y, float z, float* out) { evaluatePolynomial(3, x, y, z, out); }
void evaluateOrder4(float x, float y, float z, float* out) { evaluatePolynomial(4, x, y, z, out); }
void evaluateOrder5(float x, float y, float z, float* out) { evaluatePolynomial(5, x, y, z, out); }
void evaluateOrder6(float x, float y, float z, float* out) { evaluatePolynomial(6, x, y, z, out); }
void evaluateOrder7(float x, float y, float z, float* out) { evaluatePolynomial(7, x, y, z, out); }
void evaluateOrder8(float x, float y, float z, float* out) { evaluatePolynomial(8, x, y, z, out); }

// An order outside 0 to 8 leaves out untouched, because the work arrays hold nine degrees.
void evaluateDouble(int order, double x, double y, double z, double* out) {
  if (order >= 0 && order <= 8) evaluatePolynomial(order, x, y, z, out);
}

float normalization(int l, int m) {
  float numerator = 1, denominator = 1;
  for (int k = 2; k <= l - m; ++k) numerator *= float(k);
  for (int k = 2; k <= l + m; ++k) denominator *= float(k);
  return std::sqrt(float(2 * l + 1) * kInverseFourPi * numerator / denominator);
}

float legendre(int l, int m, float x) {
  // The clamp keeps the root real when rounding has pushed x slightly past ±1.
  const float s = std::sqrt(std::fmax(0.0f, 1 - x * x));
  float pmm = 1;
  for (int k = 0; k < m; ++k) pmm *= -float(2 * k + 1) * s;
  if (l == m) return pmm;
  float pm1 = x * float(2 * m + 1) * pmm;
  if (l == m + 1) return pm1;
  float pk = 0;
  for (int k = m + 2; k <= l; ++k) {
    // pmm and pm1 hold the two previous degrees. For l = 2, m = 0, x = 0.5 the single pass gives
    // (3 · 0.5 · 0.5 − 1) / 2 = −0.125.
    pk = (float(2 * k - 1) * x * pm1 - float(k + m - 1) * pmm) / float(k - m);
    pmm = pm1;
    pm1 = pk;
  }
  return pk;
}

void evaluate(int order, float x, float y, float z, float* out) {
  if (order < 0) return;
  if (order <= 8) return kEvaluators[order](x, y, z, out);
  // Fills indices 0 to 80; the loop below continues with l = 9, whose first index is 90 − 9 = 81.
  evaluateOrder8(x, y, z, out);
  const float theta = std::acos(std::fmax(-1.0f, std::fmin(1.0f, z)));
  const float cosTheta = std::cos(theta);
  const float r = std::sqrt(x * x + y * y);
  // On the z axis there is no azimuth. Any value serves, since the Legendre factor is zero there
  // for m >= 1.
  const float c = r > 0 ? x / r : 0.0f;
  float phi = std::acos(std::fmax(-1.0f, std::fmin(1.0f, c)));
  // acos covers only half the circle, so negative y is mirrored: (0, −1) gives π/2 first and 3π/2
  // here.
  if (y < 0) phi = 6.2831855f - phi;
  for (int l = 9; l <= order; ++l) {
    out[l * (l + 1)] = std::sqrt(float(2 * l + 1) * kInverseFourPi) * legendre(l, 0, cosTheta);
    for (int m = 1; m <= l; ++m) {
      const float value = 1.4142135f * normalization(l, m) * legendre(l, m, cosTheta);
      out[l * (l + 1) + m] = value * std::cos(float(m) * phi);
      out[l * (l + 1) - m] = value * std::sin(float(m) * phi);
    }
  }
}

void evaluateFirstOrderPositive(float x, float y, float z, float* out) {
  out[0] = 0.2820948f;
  out[1] = 0.48860252f * y;
  out[2] = 0.48860252f * z;
  out[3] = 0.48860252f * x;
}

float sn3dWeight(int l) {
  if (l >= 0 && l < 8) return kSN3DWeights[l];
  return std::sqrt(12.566371f / float(2 * l + 1));
}

void encodeSN3D(int order, float x, float y, float z, float* out) {
  // The axes are permuted so that renderer z, x, y act as x, y, z. Straight ahead, (0, 0, −1),
  // arrives as x = −1, and the phase's minus sign turns out[3] into about +1 after weighting.
  evaluate(order, z, x, y, out);
  for (int l = 0; l <= order; ++l) {
    const float w = sn3dWeight(l);
    for (int i = l * l; i < (l + 1) * (l + 1); ++i) out[i] *= w;
  }
}

void encodeDirection(int order, const float direction[3], float* out) {
  if (order == 1) {
    out[0] = 1;
    out[1] = -direction[0];
    out[2] = direction[1];
    out[3] = -direction[2];
    return;
  }
  encodeSN3D(order, direction[0], direction[1], direction[2], out);
}

void encodeMono(const float direction[3], int format, int order, float* out) {
  encodeDirection(order, direction, out);
  if (format == 1 && order == 1) {
    // All four values are read before any is written, because the reordering overwrites its own
    // input.
    const float w = out[0], y = out[1], z = out[2], x = out[3];
    out[0] = 1.4142135f * w;
    out[1] = x;
    out[2] = y;
    out[3] = z;
  }
}

}  // namespace kyxa::sh
