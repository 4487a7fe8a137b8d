#include <gtest/gtest.h>

#include <cmath>

#include "geometric/medium.h"

namespace {

using kyxa::FrequencyResponse;
using kyxa::Medium;

// Attenuation at the exact octave midband frequencies, dB/km, from the tables of
// ISO 9613-1 (as reprinted for outdoor propagation).
struct AirCase {
  float temperature;
  float humidity;
  double dbPerKm[8];
};
constexpr AirCase kAirTable[] = {
    {10, 70, {0.1, 0.4, 1.0, 1.9, 3.7, 9.7, 32.8, 117}},
    {20, 70, {0.1, 0.3, 1.1, 2.8, 5.0, 9.0, 22.9, 76.6}},
    {30, 70, {0.1, 0.3, 1.0, 3.1, 7.4, 12.7, 23.1, 59.3}},
    {15, 20, {0.3, 0.6, 1.2, 2.7, 8.2, 28.2, 88.8, 202}},
    {15, 50, {0.1, 0.5, 1.2, 2.2, 4.2, 10.8, 36.2, 129}},
    {15, 80, {0.1, 0.3, 1.1, 2.4, 4.1, 8.3, 23.7, 82.8}},
};

TEST(Medium, AirAbsorptionMatchesTheStandardsTable) {
  for (const AirCase& row : kAirTable) {
    for (int band = 0; band < 8; ++band) {
      // A one-point curve at the band's exact midband frequency 1000 x 10^((3 band - 12) / 10).
      const float f = float(1000.0 * std::pow(10.0, (3.0 * band - 12.0) / 10.0));
      FrequencyResponse curve;
      ASSERT_TRUE(kyxa::computeAirAbsorption(row.temperature, 101.325f, row.humidity, f, f, 1, curve));
      ASSERT_EQ(curve.points().size(), 1u);
      const double got = curve.points()[0].value * 1000.0;
      const double want = row.dbPerKm[band];
      // The table keeps one decimal, or three significant figures.
      const double tolerance = want < 10 ? 0.06 : want * 0.006;
      EXPECT_NEAR(got, want, tolerance) << row.temperature << " °C, " << row.humidity << " %, " << f << " Hz";
    }
  }
}

TEST(Medium, DefaultAirCurveSpansTheAudibleRangeAndRises) {
  const Medium air = Medium::makeAir(20, 101.325f, 50, kyxa::kMediumMinFrequency, kyxa::kMediumMaxFrequency,
                                     kyxa::kMediumPointCount);
  const auto& points = air.attenuation.points();
  ASSERT_EQ(points.size(), 31u);
  EXPECT_NEAR(points.front().frequency, 22.36f, 0.01f);
  EXPECT_NEAR(points.back().frequency, 17891.3f, 0.5f);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_GT(points[i].value, 0.0f);
    if (i) {
      EXPECT_GT(points[i].value, points[i - 1].value);
    }
  }
  EXPECT_NEAR(air.speedOfSound, 343.99f, 0.05f);
  EXPECT_NEAR(air.density, 1.199f, 0.002f);
}

TEST(Medium, DryAndHumidAirAndClampedTemperature) {
  FrequencyResponse dry, humid;
  ASSERT_TRUE(kyxa::computeAirAbsorption(20, 101.325f, 0, 1000, 1000, 1, dry));
  ASSERT_TRUE(kyxa::computeAirAbsorption(20, 101.325f, 50, 1000, 1000, 1, humid));
  // Without vapour both relaxations take their dry frequencies, 24 Hz and 9 Hz.
  const double T = 293.15, f2 = 1e6;
  const double dryWant = 8.686 * f2 * (1.84e-11 + 0.01275 * std::exp(-2239.1 / T) / (24 + f2 / 24) +
                                       0.1068 * std::exp(-3352 / T) / (9 + f2 / 9));
  EXPECT_NEAR(dry.points()[0].value, dryWant, dryWant * 1e-4);
  EXPECT_LT(dry.points()[0].value, humid.points()[0].value);

  // Below absolute zero the speed and attenuation see -273.15 °C; the density does not.
  Medium frozen, floor;
  ASSERT_TRUE(kyxa::computeAirMedium(-400, 101.325f, 50, 20, 20000, 4, frozen));
  ASSERT_TRUE(kyxa::computeAirMedium(-273.15f, 101.325f, 50, 20, 20000, 4, floor));
  EXPECT_NEAR(frozen.speedOfSound, floor.speedOfSound, 1e-3f);
  EXPECT_GE(frozen.density, 0.0f);
  EXPECT_NE(frozen.density, floor.density);
}

// Check values of the UNESCO 1980 equation of state and of the Chen and Millero
// sound speed (pressure in bars).
TEST(Medium, SeawaterMatchesTheUnescoCheckValues) {
  struct Case {
    float temperature, salinity, pressure;
    double density;
  };
  constexpr Case kDensity[] = {
      {5, 35, 0, 1027.67547}, {25, 35, 0, 1023.34306}, {5, 35, 1000, 1069.48914}, {25, 35, 1000, 1062.53817}};
  for (const Case& c : kDensity)
    EXPECT_NEAR(kyxa::seawaterDensity(c.temperature, c.salinity, c.pressure), c.density, 2e-3) << c.temperature;
  EXPECT_NEAR(kyxa::seawaterSoundSpeed(40, 40, 1000), 1731.995, 2e-3);
  EXPECT_NEAR(kyxa::seawaterSoundSpeed(20, 0, 0), 1482.34, 0.01);
}

TEST(Medium, FreshWaterKeepsOnlyThePureWaterTerm) {
  Medium water;
  ASSERT_TRUE(kyxa::computeWaterMedium(20, 0, 1, 7, 20, 20000, 31, water));
  ASSERT_EQ(water.attenuation.points().size(), 31u);
  for (const auto& point : water.attenuation.points()) {
    const double f = point.frequency / 1000.0;
    const double pure = 0.00049 * f * f * std::exp(-(20.0 / 27.0 + 0.001 / 17.0)) / 1000.0;
    EXPECT_NEAR(point.value, pure, pure * 1e-5 + 1e-12);
  }
  // The hydrostatic pressure of 1 m, about 9.8, goes to the sound speed and density.
  const float pressure = water.density * 9.81f / 1000.0f;
  EXPECT_NEAR(water.speedOfSound, kyxa::seawaterSoundSpeed(20, 0, pressure), 0.01f);
  EXPECT_NEAR(water.density, kyxa::seawaterDensity(20, 0, pressure), 0.01f);
  EXPECT_NEAR(water.density, 998.6f, 0.5f);

  // Sea water adds the boric-acid and magnesium-sulfate relaxations.
  Medium sea;
  ASSERT_TRUE(kyxa::computeWaterMedium(20, 35, 1, 8, 20, 20000, 31, sea));
  EXPECT_GT(sea.attenuation.points()[15].value, water.attenuation.points()[15].value * 10.0f);
}

}  // namespace
