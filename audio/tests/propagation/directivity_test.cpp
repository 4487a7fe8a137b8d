/*
 * Checks point-source directivity gains, transmission along a ray and the listener's direction
 * warp against hand-worked values or a second evaluator. The directivity cases fill a PointEntry,
 * pass it with a direction to evaluateDirectivity and read back four band gains. The higher-order
 * cases call the harmonic evaluator directly on a table with four bands per term. The transmission
 * case edits the boxes of one installed caster between runs, so each step there builds on the
 * state the last one left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometric/sh_basis.h"
#include "propagation/direct_response.h"
#include "propagation/directivity.h"
#include "propagation/propagation_fixtures.h"
#include "propagation/sh_evaluators.h"

namespace {

using kyxa::PointEntry;

// All bands get the same exponent, so one expected gain can be held against each of the four
// outputs.
PointEntry patterned(std::uint32_t mode, float exponent) {
  PointEntry entry;
  entry.directivityMode = mode;
  for (float& e : entry.directivityShape) e = exponent;
  return entry;
}

TEST(DirectivityTest, AnalyticPatternsAboutTheZAxis) {
  struct Case {
    std::uint32_t mode;
    float exponent;
    float direction[3];
    float gain;
  };
  // The gain is the squared pattern value raised to the exponent. In mode 2 the zero direction
  // gives p = 0.5, hence 0.25 to the power 1.5 = 0.125; in mode 3 p = 0.5 with exponent 1 gives
  // 0.25. The direction (0, 0, -3) has to be normalised first, or c would be 3 and not 1.
  const Case cases[] = {
      {2, 1.5f, {0, 0, 0}, std::pow(0.25f, 1.5f)},  // zero direction: c = 0, p = 0.5
      {2, 1.0f, {0, 0, -3}, 1.0f},                  // along -z: c = 1
      {3, 1.0f, {0, 0, 1}, 0.25f},                  // c = -1: p = 0.5
      {4, 2.0f, {0, 0, -1}, 1.0f},
      {5, 0.0f, {1, 0, 0}, 0.0f},  // perpendicular: p = 0 gives 0 whatever the exponent
      {0, 3.0f, {1, 2, 3}, 1.0f},
      {9, 3.0f, {1, 2, 3}, 1.0f},
  };
  for (const Case& c : cases) {
    float out[4];
    kyxa::evaluateDirectivity(patterned(c.mode, c.exponent), c.direction, out);
    for (float g : out) EXPECT_NEAR(g, c.gain, 1e-6f) << "mode " << c.mode;
  }
}

TEST(DirectivityTest, PatternsTurnWithTheEntry) {
  PointEntry entry = patterned(2, 1.0f);
  // Rotated a quarter turn about y: local -z looks along world -x.
  const float rows[3][4] = {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}};
  // Row r is where local axis r points in the world. Row 2 is (1, 0, 0), so local -z is (-1, 0,
  // 0), the front vector below.
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 4; ++i) entry.rotation[r][i] = rows[r][i];
  entry.computeInverse();
  float out[4];
  const float front[3] = {-1, 0, 0};
  kyxa::evaluateDirectivity(entry, front, out);
  EXPECT_NEAR(out[0], 1.0f, 1e-6f);
  // Straight behind, c = -1 makes p = 0 in mode 2, so the gain vanishes.
  const float back[3] = {1, 0, 0};
  kyxa::evaluateDirectivity(entry, back, out);
  EXPECT_NEAR(out[0], 0.0f, 1e-6f);
}

TEST(DirectivityTest, SphericalHarmonicPatterns) {
  std::vector<float> coefficients = uniformCoefficients(0, 2.0f);
  // The pattern points into the vector's storage, four bands per term, so the vector must outlive
  // the evaluation.
  kyxa::DirectivityPattern pattern{reinterpret_cast<const float(*)[4]>(coefficients.data()), 0};
  PointEntry entry;
  entry.directivityMode = 1;
  entry.pattern = pattern;
  float out[4];
  const float d[3] = {0.3f, -2.0f, 1.0f};
  kyxa::evaluateDirectivity(entry, d, out);
  for (float g : out) EXPECT_NEAR(g, 0.2820948f * 2.0f, 1e-6f);
}

TEST(DirectivityTest, OrdersAboveNineAddTheirTerms) {
  constexpr std::uint64_t kOrder = 11;
  std::vector<float> coefficients((kOrder + 1) * (kOrder + 1) * 4);
  // The sine gives neighbouring coefficients different values, so a skipped term or a swapped
  // index or band changes the sum.
  for (std::size_t i = 0; i < coefficients.size(); ++i) coefficients[i] = std::sin(0.37f * float(i) + 0.1f);
  const auto* table = reinterpret_cast<const float(*)[4]>(coefficients.data());
  const float directions[][3] = {{0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0.48f, 0.6f, -0.64f}, {-0.8f, -0.36f, 0.48f}};
  std::vector<float> basis((kOrder + 1) * (kOrder + 1));
  for (const auto& d : directions) {
    kyxa::evaluateSHBasis(int(kOrder), d[0], d[1], d[2], basis.data());
    float out[4];
    kyxa::sh::evaluate(out, kOrder, d[0], d[1], d[2], table);
    for (int b = 0; b < 4; ++b) {
      // Summed in double so that the reference adds little rounding of its own over 144 terms.
      double expected = 0.0;
      for (std::size_t k = 0; k < basis.size(); ++k) expected += double(table[k][b]) * basis[k];
      EXPECT_NEAR(out[b], expected, 2e-4) << d[0] << " " << d[1] << " " << d[2];
    }
  }
}

TEST(DirectivityTest, OnThePolesOnlyZonalTermsCount) {
  constexpr std::uint64_t kOrder = 10;
  std::vector<float> zonal((kOrder + 1) * (kOrder + 1) * 4, 0.0f), all = zonal;
  for (std::uint64_t l = 0; l <= kOrder; ++l) {
    for (std::int64_t m = -std::int64_t(l); m <= std::int64_t(l); ++m) {
      // Terms lie by degree, then by m from -l to l: l = 2, m = -1 gives 6 - 1 = 5.
      const std::size_t k = std::size_t(std::int64_t(l * (l + 1)) + m);
      for (int b = 0; b < 4; ++b) {
        all[k * 4 + b] = 1.0f;
        if (m == 0) zonal[k * 4 + b] = 1.0f;
      }
    }
  }
  // With x = y = 0 every term with m other than 0 has a factor of zero, so the full table and the
  // zonal one must agree at both poles.
  for (float z : {1.0f, -1.0f}) {
    float a[4], b[4];
    kyxa::sh::evaluate(a, kOrder, 0, 0, z, reinterpret_cast<const float(*)[4]>(all.data()));
    kyxa::sh::evaluate(b, kOrder, 0, 0, z, reinterpret_cast<const float(*)[4]>(zonal.data()));
    EXPECT_NEAR(a[0], b[0], 1e-4f);
  }
}

TEST(TransmissionTest, CountsTheSurfacesOnTheWay) {
  kyxa::PropagationSnapshot snapshot;
  BoxCaster caster;
  caster.install(snapshot);
  auto run = [&](float bands[4], std::uint32_t& flags) {
    kyxa::RayQuery ray;
    ray.direction[0] = 1.0f;
    // The ray starts 1e-4 past its origin and is 2e-4 shorter than the distance, so surfaces at
    // either end point are not counted.
    ray.minimum = 1e-4f;
    ray.maximum = 100.0f - 2e-4f;
    const float target[4] = {100, 0, 0, 0};
    flags = 0;
    return snapshot.transmission(ray, target, 1e-4f, bands, flags);
  };
  float bands[4];
  std::uint32_t flags = 0;
  EXPECT_TRUE(run(bands, flags));
  EXPECT_EQ(flags, kyxa::DirectResponse::kClearPath);
  for (float t : bands) EXPECT_EQ(t, 1.0f);

  caster.boxes.push_back({{10, -1, -1}, {11, 1, 1}, {0.25f, 0.25f, 0.25f, 0.25f}});
  EXPECT_TRUE(run(bands, flags));
  EXPECT_EQ(flags, kyxa::DirectResponse::kTransmittedPath);
  for (float t : bands) EXPECT_NEAR(t, 0.25f, 1e-6f);  // two faces of sqrt(0.25)

  caster.boxes.clear();
  // These boxes transmit everything, so the failure can come from the number of surfaces and not
  // from lost energy.
  for (int i = 0; i < 10; ++i) caster.boxes.push_back({{2.0f + 3 * i, -1, -1}, {3.0f + 3 * i, 1, 1}, {1, 1, 1, 1}});
  EXPECT_FALSE(run(bands, flags));  // twenty surfaces
  EXPECT_EQ(flags, 0u);

  caster.boxes.assign(1, {{10, -1, -1}, {11, 1, 1}, {0, 0, 0, 0}});
  EXPECT_FALSE(run(bands, flags));
}

TEST(DirectionWarpTest, BendsTheAzimuthAwayFromTheSides) {
  kyxa::ListenerEntry listener;
  struct Case {
    float azimuthDegrees;
    float warpedDegrees;
  };
  const float pi = 3.14159265f;
  for (Case c : {Case{0, 0}, Case{90, 90}, Case{-90, -90}, Case{180, 180}, Case{45, 45 - 0.143f * 180 / pi}}) {
    const float phi = c.azimuthDegrees * pi / 180;
    // A unit vector at any azimuth: the horizontal part has length 0.8 and the height is 0.6, with
    // azimuth 0 along -z.
    const float d[4] = {std::sin(phi) * 0.8f, 0.6f, -std::cos(phi) * 0.8f, 0.0f};
    float out[4];
    listener.warpDirection(d, out);
    // The remainder folds whole turns away, so a result of -180 degrees matches an expected 180.
    const float difference = std::atan2(out[0], -out[2]) * 180 / pi - c.warpedDegrees;
    EXPECT_NEAR(std::remainder(difference, 360.0f), 0.0f, 1e-3f) << c.azimuthDegrees;
    EXPECT_NEAR(out[1], 0.6f, 1e-5f);  // the elevation stays
  }
}

}  // namespace
