/*
 * Checks the deflection density and its normalisation against the formula written out in double
 * precision. density gives the unnormalised curve and integrate its area by Simpson's rule;
 * 0.648647 is that area for x = 1 at incidence 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "propagation/tracing/deflection_density.h"

namespace {

constexpr double kPi = std::numbers::pi;

double density(double x, double t) {
  const double s = kPi * x * std::sin(t);
  return (1.0 + std::cos(t)) / (2.0 * (1.0 + 2.0 * s * s));
}

// Simpson's rule over the forward half-space of the incidence direction.
double integrate(double x, double phi) {
  // n must stay even for the 4, 2, 4 weights. At x = 5.9 the density halves by t = 0.038, some 240
  // steps from the peak, so the narrowest curve tested is still well resolved.
  const int n = 20000;
  const double a = phi - kPi / 2;
  const double h = kPi / n;
  double sum = density(x, a) + density(x, a + kPi);
  for (int i = 1; i < n; ++i) sum += density(x, a + i * h) * (i % 2 ? 4.0 : 2.0);
  return sum * h / 3.0;
}

TEST(DeflectionDensity, NormalisationMatchesTheIntegral) {
  EXPECT_NEAR(kyxa::deflectionNormalisation(1.0, 0.0), 0.648647, 5e-7);
  struct Case {
    double x, phi;
  };
  for (const Case c : {Case{1e-4, 0.0}, Case{0.05, 0.3}, Case{0.5, -0.7}, Case{2.0, 1.2}, Case{5.9, 0.1}})
    EXPECT_NEAR(kyxa::deflectionNormalisation(c.x, c.phi), integrate(c.x, c.phi), 1e-6 * integrate(c.x, c.phi))
        << c.x << " " << c.phi;
}

TEST(DeflectionDensity, FarRaysAreNotBentAndNearOnesSpreadForward) {
  const float x[4] = {6.0f, 10.0f, 1e-4f, 1.0f};
  float out[4];
  kyxa::deflectionDensity(out, x, 0.0f, 0.0f);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 1.0f);
  // Grazing: (1 + cos t) / 2 over its integral pi / 2 + 1 on the half-space.
  EXPECT_NEAR(out[2], 1.0 / (kPi / 2 + 1.0), 1e-5);
  EXPECT_NEAR(out[3], 1.0 / 0.648647, 1e-5);
  // The deflection is the last argument, the incidence the one before: x of 6 and 10 gave 1
  // straight ahead and give 0 here.
  kyxa::deflectionDensity(out, x, 0.0f, 0.5f);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_NEAR(out[2], (1.0 + std::cos(0.5)) / 2.0 / (kPi / 2 + 1.0), 1e-4);
  EXPECT_LT(out[3], density(1.0, 0.5) / 0.648647 * 1.0001);
}

}  // namespace
