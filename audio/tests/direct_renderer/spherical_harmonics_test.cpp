/*
 * Compares the fast spherical harmonics with their textbook definition and with values worked out
 * by hand, then checks the ambisonic encoders built on them. Coefficients lie at index l(l + 1) +
 * m, so an order needs (order + 1)² of them. The encoders take directions in the renderer's axes,
 * where ahead is -z, left is -x and up is +y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "direct_renderer/spherical_harmonics.h"

namespace {

namespace sh = kyxa::sh;

// The basis straight from its definition, through the Legendre recurrence.
float fromDefinition(int l, int m, float x, float y, float z) {
  const float theta = std::acos(z);
  const float phi = std::atan2(y, x);
  const int a = std::abs(m);
  const float p = sh::legendre(l, a, std::cos(theta));
  if (m == 0) return sh::normalization(l, 0) * p;
  const float k = 1.4142135f * sh::normalization(l, a) * p;
  return m < 0 ? k * std::sin(float(a) * phi) : k * std::cos(float(a) * phi);
}

TEST(SphericalHarmonics, ClosedFormsGiveTheTellingValues) {
  // A unit vector: 0.2304 + 0.36 + 0.4096 = 1.
  const float x = 0.48f, y = -0.6f, z = 0.64f;
  float c[9];
  sh::evaluate(2, x, y, z, c);
  // Terms with odd m carry a minus sign, which comes from the Legendre function; the positive
  // variant below leaves it out.
  const float expected[9] = {0.2820948f,          -0.48860252f * y, 0.48860252f * z, -0.48860252f * x,
                             1.0925485f * x * y,  -1.0925485f * y * z, 0.9461747f * z * z - 0.31539157f,
                             -1.0925485f * x * z, 0.54627424f * (x * x - y * y)};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(c[i], expected[i], 1e-6f) << i;
  float positive[4];
  sh::evaluateFirstOrderPositive(x, y, z, positive);
  EXPECT_FLOAT_EQ(positive[1], 0.48860252f * y);
  EXPECT_FLOAT_EQ(positive[3], 0.48860252f * x);
}

TEST(SphericalHarmonics, EveryClosedFormMatchesTheDefinition) {
  const float directions[][3] = {{0.48f, -0.6f, 0.64f}, {-0.8f, 0.0f, -0.6f}, {0.0f, 0.6f, 0.8f}, {0.267f, 0.534f, -0.802f}};
  for (const auto& d : directions) {
    // The last direction is rounded to three digits and not quite of unit length.
    const float n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const float x = d[0] / n, y = d[1] / n, z = d[2] / n;
    for (int order = 0; order <= 8; ++order) {
      std::vector<float> c(std::size_t((order + 1) * (order + 1)));
      sh::evaluate(order, x, y, z, c.data());
      for (int l = 0; l <= order; ++l)
        for (int m = -l; m <= l; ++m) EXPECT_NEAR(c[std::size_t(l * (l + 1) + m)], fromDefinition(l, m, x, y, z), 2e-4f) << l << " " << m;
    }
  }
}

TEST(SphericalHarmonics, OrderNineIsTheClosedFormsThenTheRecurrence) {
  const float x = 0.36f, y = -0.48f, z = 0.8f;
  float nine[100], eight[81];
  sh::evaluate(9, x, y, z, nine);
  sh::evaluateOrder8(x, y, z, eight);
  // Orders up to 8 must be bit for bit the same; only the coefficients from 81 on come from the
  // recurrence, with m = 0 at index 90.
  for (int i = 0; i < 81; ++i) EXPECT_EQ(nine[i], eight[i]);
  for (int m = -9; m <= 9; ++m) EXPECT_NEAR(nine[90 + m], fromDefinition(9, m, x, y, z), 1e-5f) << m;
  // On the z axis the generic path takes φ = π/2.
  float pole[100];
  sh::evaluate(9, 0, 0, 1, pole);
  // On the axis the functions with m other than 0 vanish, so the choice of φ has no effect on the
  // result.
  const float p91 = sh::legendre(9, 1, 1.0f);
  EXPECT_EQ(p91, 0.0f);
  // The general value on the axis is √((2l + 1) / 4π), here with 2 * 9 + 1 = 19.
  EXPECT_NEAR(pole[90], std::sqrt(19 * 0.07957747f), 1e-5f);
}

TEST(SphericalHarmonics, LegendreAndNormalizationKnownValues) {
  EXPECT_NEAR(sh::legendre(2, 0, 0.5f), 0.5f * (3 * 0.25f - 1), 1e-6f);
  // Minus √(1 - 0.36) = -0.8: the alternating sign for odd m is included.
  EXPECT_NEAR(sh::legendre(1, 1, 0.6f), -0.8f, 1e-6f);
  EXPECT_NEAR(sh::legendre(2, 2, 0.6f), 3 * 0.64f, 1e-5f);
  EXPECT_NEAR(sh::normalization(0, 0), 0.2820948f, 1e-6f);
  EXPECT_NEAR(sh::normalization(1, 1), std::sqrt(3 * 0.07957747f / 2), 1e-6f);
}

TEST(AmbisonicEncoding, FirstOrderDirections) {
  struct Case {
    float direction[3];
    // The order is W, Y, Z, X.
    float expected[4];
  } cases[] = {
      {{0, 0, -1}, {1, 0, 0, 1}},   // ahead: X = 1
      {{-1, 0, 0}, {1, 1, 0, 0}},   // left: Y = 1
      {{0, 1, 0}, {1, 0, 1, 0}},    // up: Z = 1
  };
  for (const Case& c : cases) {
    float exact[4], viaBasis[4];
    // encodeDirection must hit these values exactly, while the way through the basis and its
    // weights is allowed rounding.
    sh::encodeDirection(1, c.direction, exact);
    sh::encodeSN3D(1, c.direction[0], c.direction[1], c.direction[2], viaBasis);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(exact[i], c.expected[i]) << i;
      EXPECT_NEAR(viaBasis[i], c.expected[i], 1e-5f) << i;
    }
  }
}

TEST(AmbisonicEncoding, MonoFormats) {
  const float ahead[3] = {0, 0, -1};
  float first[4];
  sh::encodeMono(ahead, 1, 1, first);
  // Format 1 at first order puts X right after W and scales W by √2; at second order it gives
  // plain SN3D. Format 2 keeps X last even at first order.
  EXPECT_FLOAT_EQ(first[0], 1.4142135f);
  EXPECT_FLOAT_EQ(first[1], 1);
  EXPECT_EQ(first[2], 0);
  EXPECT_EQ(first[3], 0);
  float second[9], reference[9];
  sh::encodeMono(ahead, 1, 2, second);
  sh::encodeSN3D(2, 0, 0, -1, reference);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(second[i], reference[i]);
  EXPECT_NEAR(second[0], 1.0f, 1e-6f);
  float acn[4];
  sh::encodeMono(ahead, 2, 1, acn);
  EXPECT_EQ(acn[3], 1.0f);
}

TEST(AmbisonicEncoding, SN3DWeights) {
  // The weight undoes the basis scaling: for l = 0 it is √(4π) = 3.545, and 3.545 * 0.2820948 = 1.
  for (int l = 0; l < 12; ++l) EXPECT_NEAR(sh::sn3dWeight(l), std::sqrt(4 * M_PI / (2 * l + 1)), 1e-6) << l;
}

}  // namespace
