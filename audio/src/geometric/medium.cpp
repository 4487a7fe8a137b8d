/*
 * Computes the speed of sound, density and attenuation curve of air or water from empirical
 * formulas, evaluated in double and narrowed to float at the end. The air and water routines store
 * speed and density before filling the curve, so a false result leaves those two updated beside an
 * empty curve. For water, the pressure at depth is worked out first, because speed and density
 * both depend on it. Each curve is sampled at the same logarithmic points, whatever the medium.
 */
#include "geometric/medium.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kyxa {
namespace {

constexpr double kCelsiusToKelvin = 273.15;

// Fills the curve with the points of `attenuation` (dB/m at a frequency in Hz),
// clearing it first; on a short allocation the curve is left empty.
template <class Attenuation>
bool fillCurve(FrequencyResponse& curve, float minFrequency, float maxFrequency, std::size_t count,
               Attenuation attenuation) {
  curve.clear();
  try {
    // A count of 0 skips the loop: the curve stays empty, yet the result is true, unlike the empty
    // curve of a failure.
    for (std::size_t i = 0; i < count; ++i) {
      const float f = mediumPointFrequency(minFrequency, maxFrequency, count, i);
      curve.setPoint(f, float(attenuation(double(f))));
    }
  } catch (const std::bad_alloc&) {
    curve.clear();
    return false;
  }
  return true;
}

// Speed of sound in humid air (Cramer's equation with the CIPM vapour formulas).
float airSoundSpeed(float temperature, float pressure, float humidity) {
  // At the lower clamp T is 0 and the exponent below goes to minus infinity, so the saturation
  // pressure becomes 0.
  const double t = std::clamp(double(temperature), -273.15, 100000.0);
  const double T = t + kCelsiusToKelvin;
  // Pressure arrives in kPa and the formulas want Pa: 101.325 becomes 101325.
  const double p = std::clamp(double(pressure), 0.0, 10000.0) * 1000.0;
  const double h = std::clamp(double(humidity), 0.0, 100.0);
  const double saturation = std::exp(1.2378847e-5 * T * T - 1.9121316e-2 * T + 33.93711047 - 6343.1645 / T);
  const double enhancement = 1.00062 + 3.1415929e-8 * p + 5.6e-7 * t * t;
  // Mole fraction of water vapour. At 20 °C, 101.325 kPa and 50 % humidity, saturation is about
  // 2339 Pa and xw about 0.0116.
  const double xw = h / 100.0 * enhancement * saturation / p;
  // The carbon dioxide mole fraction is fixed at 400 parts per million instead of being an input.
  const double xc = 0.0004;
  const double c = 331.5024 + 0.603055 * t - 0.000528 * t * t +
                   (51.471935 + 0.1495874 * t - 0.000782 * t * t) * xw +
                   (-1.82e-7 + 3.73e-8 * t - 2.93e-10 * t * t) * p +
                   (-85.20931 - 0.228525 * t + 5.91e-5 * t * t) * xc - 2.835149 * xw * xw -
                   2.15e-13 * p * p + 29.179762 * xc * xc + 0.000486 * xw * p * xc;
  return float(std::max(c, 0.0));
}

// Density of humid air from the dew point (Wobus' vapour-pressure polynomial).
float airDensity(float temperature, float pressure, float humidity) {
  const double t = temperature;
  const double h = std::clamp(double(humidity), 0.0, 100.0);
  const double p = std::clamp(double(pressure), 0.0, 10000.0) * 1000.0;
  // At 100 % humidity the root is 1 and the sum collapses to t, so the dew point equals the air
  // temperature; drier air gives a lower one.
  const double dewPoint = std::pow(h / 100.0, 1.0 / 8.0) * (112.0 + 0.9 * t) + 0.1 * t - 112.0;
  static constexpr double kWobus[] = {0.99999684,     -9.0826955e-3,  7.873617e-5,    -6.111796e-7,
                                      4.3884185e-9,   -2.9883884e-11, 2.1874425e-13,  -1.7892322e-15,
                                      1.1112018e-17,  -3.099457e-20};
  double polynomial = 0.0;
  // Horner's scheme, from the highest coefficient down; the order of the table is therefore part
  // of the formula.
  for (int i = 9; i >= 0; --i) polynomial = polynomial * dewPoint + kWobus[i];
  // The factor 100 turns hPa into Pa. At a dew point of 0 °C the polynomial is almost 1, which
  // gives about 610.8 Pa.
  const double vapour = 100.0 * 6.1078 / std::pow(polynomial, 8);
  const double kelvin = t + kCelsiusToKelvin;
  // Dry air and vapour each add their partial pressure over their own gas constant times the
  // temperature, so more vapour at the same pressure means lighter air.
  const double rho = (p - vapour) / (287.0531 * kelvin) + vapour / (461.4964 * kelvin);
  return float(std::max(rho, 0.0));
}

}  // namespace

// Takes the middle of the i-th of count equal steps on a log scale, so the points stay inside the
// range and never land on its ends. From 10 to 1000 Hz with count 2 they are about 31.6 and 316
// Hz. Both limits must be above 0 for the logarithms.
float mediumPointFrequency(float minFrequency, float maxFrequency, std::size_t count, std::size_t i) {
  const double low = std::log(double(minFrequency));
  const double high = std::log(double(maxFrequency));
  return float(std::exp(low + (double(i) + 0.5) / double(count) * (high - low)));
}

Medium Medium::makeAir(float temperature, float pressure, float humidity, float minFrequency,
                       float maxFrequency, std::size_t count) {
  Medium medium;
  if (!computeAirMedium(temperature, pressure, humidity, minFrequency, maxFrequency, count, medium))
    throw std::bad_alloc();
  return medium;
}

bool computeAirMedium(float temperature, float pressure, float humidity, float minFrequency,
                      float maxFrequency, std::size_t count, Medium& medium) {
  medium.speedOfSound = airSoundSpeed(temperature, pressure, humidity);
  medium.density = airDensity(temperature, pressure, humidity);
  return computeAirAbsorption(temperature, pressure, humidity, minFrequency, maxFrequency, count,
                              medium.attenuation);
}

bool computeAirAbsorption(float temperature, float pressure, float humidity, float minFrequency,
                          float maxFrequency, std::size_t count, FrequencyResponse& curve) {
  const double T = std::clamp(double(temperature), -273.15, 100000.0) + kCelsiusToKelvin;
  // Pressure relative to one standard atmosphere: 101.325 kPa gives 1.
  const double r = std::clamp(double(pressure), 0.0, 1000.0) * 1000.0 / 101325.0;
  const double h = std::clamp(double(humidity), 0.0, 100.0);
  const double saturationRatio = std::pow(10.0, 4.6151 - 6.8346 * std::pow(273.15 / T, 1.261));
  // Vapour concentration in percent: 50 % humidity at 20 °C and one atmosphere gives about 1.15.
  const double hm = h * saturationRatio / r;
  // Relaxation frequencies of oxygen and nitrogen, which rise with humidity. Fully dry air at 20
  // °C and one atmosphere leaves 24 Hz and 9 Hz.
  const double frO = r * (24.0 + 40400.0 * hm * (0.02 + hm) / (0.391 + hm));
  const double relative = T / 293.15;
  const double frN =
      r * std::pow(relative, -0.5) * (9.0 + 280.0 * hm * std::exp(-4.170 * (std::pow(relative, -1.0 / 3.0) - 1.0)));
  const double oxygen = 0.01275 * std::exp(-2239.1 / T);
  const double nitrogen = 0.1068 * std::exp(-3352.0 / T);
  const double classical = 1.84e-11 / r * std::sqrt(relative);
  const double relaxationScale = std::pow(relative, -2.5);
  return fillCurve(curve, minFrequency, maxFrequency, count, [&](double f) {
    const double f2 = f * f;
    // Each relaxation term grows with the square of f well below its relaxation frequency, reaches
    // half its limit at that frequency and then levels off, while the classical term keeps
    // growing. The factor 8.686 turns nepers into decibels.
    return 8.686 * f2 * (classical + relaxationScale * (oxygen / (frO + f2 / frO) + nitrogen / (frN + f2 / frN)));
  });
}

bool computeWaterMedium(float temperature, float salinity, float depth, float pH, float minFrequency,
                        float maxFrequency, std::size_t count, Medium& medium) {
  // Pressure needs the density of the water above, which itself depends on pressure. Instead of
  // iterating to convergence, a first density gives an estimate, and the density at that estimate
  // gives the pressure used below. Depth 0 gives pressure 0.
  const float surfaceDensity = seawaterDensity(temperature, salinity, 101.325f);
  const float pressure =
      seawaterDensity(temperature, salinity, surfaceDensity * 9.81f * depth / 1000.0f) * 9.81f * depth / 1000.0f;
  medium.speedOfSound = std::max(seawaterSoundSpeed(temperature, salinity, pressure), 0.0f);
  medium.density = std::max(seawaterDensity(temperature, salinity, pressure), 0.0f);

  const double t = temperature;
  const double s = salinity;
  const double kilometres = double(depth) / 1000.0;
  // Salinity 0 makes this frequency and both salt scales 0, so at any frequency above 0 only the
  // pure-water term remains.
  const double boricFrequency = 0.78 * std::sqrt(std::max(s, 0.0) / 35.0) * std::exp(t / 26.0);
  const double magnesiumFrequency = 42.0 * std::exp(t / 17.0);
  const double boricScale = 0.106 * boricFrequency * std::exp((double(pH) - 8.0) / 0.56);
  const double magnesiumScale = 0.52 * (1.0 + t / 43.0) * (s / 35.0) * magnesiumFrequency * std::exp(-kilometres / 6.0);
  const double pureScale = 0.00049 * std::exp(-(t / 27.0 + kilometres / 17.0));
  return fillCurve(medium.attenuation, minFrequency, maxFrequency, count, [&](double hertz) {
    const double f = hertz / 1000.0;
    const double f2 = f * f;
    const double boric = boricScale * f2 / (boricFrequency * boricFrequency + f2);
    const double magnesium = magnesiumScale * f2 / (magnesiumFrequency * magnesiumFrequency + f2);
    // The terms take kHz and give dB/km, hence the division to reach dB/m. Fresh water at 20 °C
    // near the surface has about 0.00023 dB/km at 1 kHz.
    return (boric + magnesium + pureScale * f2) / 1000.0;
  });
}

float seawaterDensity(float temperature, float salinity, float pressure) {
  const double t = temperature;
  const double s = salinity;
  const double p = pressure;
  // Salinity to the power 1.5, written so that a negative value keeps its sign and never reaches
  // the square root.
  const double s15 = s * std::sqrt(std::fabs(s));
  const double water = ((((6.536332e-9 * t - 1.120083e-6) * t + 1.001685e-4) * t - 9.095290e-3) * t + 6.793952e-2) * t +
                       999.842594;
  const double surface = water + s * ((((5.3875e-9 * t - 8.2467e-7) * t + 7.6438e-5) * t - 4.0899e-3) * t + 0.824493) +
                         s15 * ((-1.6546e-6 * t + 1.0227e-4) * t - 5.72466e-3) + 4.8314e-4 * s * s;
  const double waterModulus = (((-5.155288e-5 * t + 1.360477e-2) * t - 2.327105) * t + 148.4206) * t + 19652.21;
  const double surfaceModulus = waterModulus + s * (((-6.1670e-5 * t + 1.09987e-2) * t - 0.603459) * t + 54.6746) +
                                s15 * ((-5.3009e-4 * t + 1.6483e-2) * t + 7.944e-2);
  const double a = ((-5.77905e-7 * t + 1.16092e-4) * t + 1.43713e-3) * t + 3.239908 +
                   s * ((-1.6078e-6 * t - 1.0981e-5) * t + 2.2838e-3) + 1.91075e-4 * s15;
  const double b = (5.2787e-8 * t - 6.12293e-6) * t + 8.50935e-5 + s * ((9.1697e-10 * t + 2.0816e-8) * t - 9.9348e-7);
  const double modulus = surfaceModulus + (a + b * p) * p;
  // The surface density is scaled up by compression through the secant bulk modulus; pressure 0
  // returns it unchanged. For t = 0, s = 0 and p = 100 the modulus is about 19977.05 and the
  // density rises from 999.84 to about 1004.87.
  return float(surface * modulus / (modulus - p));
}

float seawaterSoundSpeed(float temperature, float salinity, float pressure) {
  const double t = temperature;
  const double s = salinity;
  const double p = pressure;
  const double d = 1.727e-3 - 7.9836e-6 * p;
  const double b = -1.922e-2 - 4.42e-5 * t + (7.3637e-5 + 1.7945e-7 * t) * p;
  const double a3 = (-3.389e-13 * t + 6.649e-12) * t + 1.100e-10;
  const double a2 = ((7.988e-12 * t - 1.6002e-10) * t + 9.1041e-9) * t - 3.9064e-7;
  const double a1 = (((-2.0122e-10 * t + 1.0507e-8) * t - 6.4885e-8) * t - 1.2580e-5) * t + 9.4742e-5;
  const double a0 = (((-3.21e-8 * t + 2.006e-6) * t + 7.164e-5) * t - 1.262e-2) * t + 1.389;
  const double a = ((a3 * p + a2) * p + a1) * p + a0;
  const double c3 = (-2.3643e-12 * t + 3.8504e-10) * t - 9.7729e-9;
  const double c2 = (((1.0405e-12 * t - 2.5335e-10) * t + 2.5974e-8) * t - 1.7107e-6) * t + 3.1260e-5;
  const double c1 = (((-6.1185e-10 * t + 1.3621e-7) * t - 8.1788e-6) * t + 6.8982e-4) * t + 0.153563;
  const double c0 = ((((3.1464e-9 * t - 1.47800e-6) * t + 3.3420e-4) * t - 5.80852e-2) * t + 5.03711) * t + 1402.388;
  const double c = ((c3 * p + c2) * p + c1) * p + c0;
  // Fresh water's speed c plus terms in s, s to the 1.5 and s squared, so salinity 0 returns c
  // itself. With t = 0 and p = 0, salinity 35 adds about 46.75 to 1402.388, giving 1449.14 m/s.
  return float(c + (a + b * std::sqrt(std::fabs(s)) + d * s) * s);
}

}  // namespace kyxa
