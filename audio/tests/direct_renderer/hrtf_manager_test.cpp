/*
 * Checks the HRTF manager from set registration and direction lookup through interpolation,
 * resampling and near-field gains to the finished ear responses. Every test but the last shares a
 * fixture with one manager at 48 kHz, one prepared transform slot and one pair of 128-tap arrays
 * that respond overwrites. Expected values come from the set's own stored responses and delays or
 * from plain geometry, so the tests index those arrays directly: a pole, then rings of 19
 * directions ten degrees apart, left ear before right. The last test measures how closely the
 * spherical-harmonic curves reproduce the stored responses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "direct_renderer/hrtf_manager.h"
#include "direct_renderer/hrtf_resample.h"
#include "direct_renderer/spherical_harmonics.h"
#include "flat_api/flat_log.h"

namespace {

using KyxHQ::HRTFManager;

// Sums in double so that small tail taps are not lost against the large early ones. A caller
// passes n when fewer than 128 taps count.
double energy(const float* taps, int n = 128) {
  double e = 0;
  for (int i = 0; i < n; ++i) e += double(taps[i]) * taps[i];
  return e;
}

struct Manager : ::testing::Test {
  HRTFManager manager;
  KyxHQ::NearFieldParameters nearField;
  KyxHQ::FFTSlot slot;
  float left[128], right[128], delayScale = 0;
  void SetUp() override {
    ASSERT_EQ(manager.init(48000), 0);
    // Has to follow init, because the slot takes its size from the set the manager has chosen.
    manager.prepareSlot(slot);
  }
  // Overwrites left, right, delayScale and the gains in nearField, so a test that compares two
  // calls copies the first result. The ASSERT ends only this helper when it fails; the calling
  // test goes on with whatever the arrays hold.
  void respond(float azimuth, float elevation, float distance = 2, int rate = 48000, bool nearAllowed = true,
               float* sh = nullptr) {
    ASSERT_EQ(manager.computeResponses(azimuth, elevation, distance, nearField, &delayScale, slot, sh, left, right,
                                       nearAllowed, rate, 0.0875f),
              0);
  }
};

// Lives at namespace scope so that the log sink, a lambda without captures, can append to it.
std::vector<std::string> logged;

TEST_F(Manager, InitChecksTheRateAndTheBuiltInSet) {
  EXPECT_EQ(manager.currentSet, 0);
  EXPECT_EQ(manager.currentRate, 48000);
  std::int32_t count = 0;
  EXPECT_EQ(manager.directionCount(0, &count), 0);
  // One pole, 19 rings of 19 directions and the other pole: 1 + 361 + 1 = 363.
  EXPECT_EQ(count, 363);
  EXPECT_EQ(manager.directionCount(1, &count), 2001);
  HRTFManager other;
  EXPECT_EQ(other.init(15999), 2001);
  EXPECT_EQ(other.init(48001), 2001);
  KyxHQ::HRTFDataSet damaged = KyxHQ::builtinHRTFDataSet();
  // Only the ring count changes, so the response length worked out from the rings no longer
  // matches the stored length, which is the check named in the log line below.
  damaged.ringCount = 20;
  logged.clear();
  kyxa::setFlatLogSink([](std::string_view text) { logged.emplace_back(text); });
  EXPECT_EQ(other.init(44100, damaged), 2006);
  // Taken out before the ASSERT below, which could leave the test early with the sink still
  // installed.
  kyxa::setFlatLogSink(nullptr);
  ASSERT_EQ(logged.size(), 4u);
  EXPECT_EQ(logged[0], "KyxHQ::HRTFManager::init");
  EXPECT_EQ(logged[2], "KYXAudio_HRTFManager(137) HRTF integrity check failed hrirDataLength == expectedHrirDataLength");
  // A refused init leaves no set selected.
  EXPECT_EQ(other.currentSet, -1);
}

TEST_F(Manager, SixtyFifthRegistrationIsRefused) {
  EXPECT_EQ(manager.registerSet(nullptr, nullptr), 2001);
  const KyxHQ::HRTFDataSet& set = KyxHQ::builtinHRTFDataSet();
  // The built-in set already holds index 0, so 63 more registrations fill the 64 places, and the
  // same record may be registered repeatedly.
  for (int i = 1; i < 64; ++i) {
    std::int32_t index = -1;
    ASSERT_EQ(manager.registerSet(&set, &index), 0);
    EXPECT_EQ(index, i);
  }
  std::int32_t index = -1;
  EXPECT_EQ(manager.registerSet(&set, &index), 2018);
  // A refused registration leaves the caller's index untouched.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(manager.setCount, 64);
  EXPECT_EQ(manager.selectSet(64), 2001);
  EXPECT_EQ(manager.selectSet(63), 0);
  EXPECT_EQ(manager.currentSet, 63);
}

TEST_F(Manager, LookupLimitsTheElevationAndMirrorsTheLeftSide) {
  const KyxHQ::HRTFDataSet& set = manager.current();
  KyxHQ::HRTFLookup top = manager.lookup(set, 0, 90);
  EXPECT_EQ(top.index[0], 1 + 18 * 19);  // the 85-degree ring
  EXPECT_EQ(top.index[2], 362);           // the pole
  // 90 degrees is limited to 89.99, which lies 4.99 degrees into the 5-degree gap between the last
  // ring and the pole. The weight is therefore 0.998 and stays below 1.
  EXPECT_NEAR(top.elevation, 4.99f / 5, 1e-4f);
  // Only azimuths 0 to 180 are stored. 270 is looked up as 360 - 270 = 90 with the mirror flag
  // set, which later exchanges the ears.
  KyxHQ::HRTFLookup right = manager.lookup(set, 90, 0), left = manager.lookup(set, 270, 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(left.index[k], right.index[k]);
    EXPECT_TRUE(left.mirror[k]);
    EXPECT_FALSE(right.mirror[k]);
  }
  // Below the lowest ring both ring indices fall on the bottom pole with weight 0, so no index
  // goes below 0.
  KyxHQ::HRTFLookup below = manager.lookup(set, 45, -95);
  EXPECT_EQ(below.index[0], 0);
  EXPECT_EQ(below.index[2], 0);
  EXPECT_EQ(below.elevation, 0.0f);
  // 35 lies midway between the 30 and 40 degree directions, and 4.5 midway between the rings at 0
  // and 9 degrees.
  KyxHQ::HRTFLookup between = manager.lookup(set, 35, 4.5f);
  EXPECT_NEAR(between.azimuthLow, 0.5f, 1e-5f);
  EXPECT_NEAR(between.elevation, 0.5f, 1e-5f);
}

TEST_F(Manager, ALeftSourceIsLouderAndEarlierAtTheLeftEar) {
  const KyxHQ::HRTFDataSet& set = manager.current();
  KyxHQ::HRTFLookup where = manager.lookup(set, 270, 0);
  respond(270, 0);
  EXPECT_GT(energy(left), 1.5 * energy(right));
  const int stored = where.index[0];
  // Mirrored: the left ear uses the stored right-ear delay of the direction at 90.
  EXPECT_LT(set.delays[2 * stored + 1], set.delays[2 * stored]);
  float mirroredLeft[128], mirroredRight[128];
  // The next respond call overwrites left and right, so the first pair is kept here.
  std::copy(left, left + 128, mirroredLeft);
  std::copy(right, right + 128, mirroredRight);
  respond(90, 0);
  // Exact equality holds because both sides use the same stored data with the ears exchanged and
  // no further arithmetic of their own.
  for (int t = 0; t < 128; ++t) {
    EXPECT_EQ(left[t], mirroredRight[t]);
    EXPECT_EQ(right[t], mirroredLeft[t]);
  }
}

// On a measured direction one weight is 1 and the others are 0, so each interpolation type has to
// give back the stored response, whichever weight scheme is chosen.
TEST_F(Manager, EveryTypeAndSchemeReturnsAMeasuredResponseAtItsDirection) {
  const KyxHQ::HRTFDataSet& set = manager.current();
  const int direction = 1 + 9 * 19 + 3;  // 0 degrees elevation, 30 degrees azimuth
  // Each direction holds 128 left-ear taps and then 128 right-ear taps, hence the factor of 2.
  const float* stored = set.responses + 2 * direction * 128;
  for (int scheme = 0; scheme < 2; ++scheme) {
    for (int type = 0; type <= 5; ++type) {
      manager.interpolationType = type;
      manager.weightScheme = scheme;
      respond(30, 0);
      if (type == 5) {  // zero phase keeps the magnitudes only
        // The taps themselves differ once the phase is dropped, but equal magnitudes mean equal
        // energy (Parseval), so only the sum of squares is compared.
        EXPECT_NEAR(energy(left), energy(stored), 1e-3 * energy(stored));
        continue;
      }
      // Type 1 puts the stored onset delay back in front of the response, and taps pushed past 127
      // are lost. The other types compared here leave the response at tap 0.
      const int delay = type == 1 ? set.delays[2 * direction] : 0;
      for (int t = 0; t < 128; ++t) {
        const float expected = t >= delay ? stored[t - delay] : 0.0f;
        ASSERT_NEAR(left[t], expected, 2e-5f) << "type " << type << " scheme " << scheme << " tap " << t;
      }
    }
  }
}

TEST_F(Manager, BilinearAndTriangularWeights) {
  const KyxHQ::HRTFDataSet& set = manager.current();
  const float* a = set.responses + 2 * (1 + 9 * 19 + 3) * 128;  // 30 degrees
  const float* b = set.responses + 2 * (1 + 9 * 19 + 4) * 128;  // 40 degrees
  respond(35, 0);
  for (int t = 0; t < 128; ++t) EXPECT_NEAR(left[t], 0.5f * (a[t] + b[t]), 1e-6f);
  // A quarter of the way up to the 9-degree ring and a quarter past 30 degrees: the
  // triangle leaves out the far corner.
  manager.weightScheme = 1;
  KyxHQ::HRTFLookup where = manager.lookup(set, 32.5f, 2.25f);
  // Calls interpolate directly with a finished lookup. Both weights are 0.25 (2.5 / 10 and 2.25 /
  // 9), so the triangle gives 1 - 0.25 - 0.25 = 0.5 to the near corner and 0.25 to each neighbour.
  // Bilinear weights would be 0.5625, 0.1875, 0.1875 and 0.0625.
  float outL[128], outR[128];
  float* outputs[2] = {outL, outR};
  manager.interpolate(set, where, outputs, 0, 0, 2, 1);
  const float* c = set.responses + 2 * (1 + 10 * 19 + 3) * 128;  // 9 degrees, 30 degrees
  for (int t = 0; t < 128; ++t) EXPECT_NEAR(outL[t], 0.5f * a[t] + 0.25f * b[t] + 0.25f * c[t], 1e-6f);
}

TEST_F(Manager, FortyEightKilohertzDataAtFortyFourPointOneGivesOneHundredSeventeenTaps) {
  for (int type : {2, 0}) {
    manager.interpolationType = type;
    respond(30, 0, 2, 44100);
    // 128 * 44100 / 48000 = 117.6, so 117 whole taps remain and the rest must be exactly zero.
    for (int t = 117; t < 128; ++t) EXPECT_EQ(left[t], 0.0f) << type;
    EXPECT_GT(energy(left, 117), 0.0);
  }
  // The polyphase low-pass keeps a slow signal and its timing.
  float taps[128], expected[128];
  for (int i = 0; i < 128; ++i) taps[i] = float(std::sin(2 * M_PI * 1000 * i / 48000.0));
  // The same 1 kHz sine sampled at the output rate, so a shift in time shows up as an error just
  // as a wrong level does.
  for (int j = 0; j < 128; ++j) expected[j] = float(std::sin(2 * M_PI * 1000 * j / 44100.0));
  KyxHQ::resampleResponse(taps, 128, 48000, 44100, true);
  // Leaves out both ends, where the filter reaches past the supplied taps.
  for (int j = 20; j < 100; ++j) EXPECT_NEAR(taps[j], expected[j], 0.02f) << j;
  float same[128];
  std::copy(expected, expected + 128, same);
  KyxHQ::resampleResponse(same, 128, 44100, 44100, true);
  // Equal rates must leave the response as it is. The last tap shows it, since a conversion to 117
  // taps would have cleared it.
  EXPECT_EQ(same[127], expected[127]);
}

TEST_F(Manager, NearFieldSourcesGetEarGainsParallaxAndShelves) {
  nearField.nearFieldDistance = 1;
  // The reciprocal of the distance from the head radius, 0.0875 m, to the near-field limit.
  nearField.span = 1 / (1 - 0.0875f);
  nearField.clampedDistance = 0.2f;
  manager.nearFieldShelf = true;
  respond(-60, 0, 0.2f);
  EXPECT_GT(nearField.earGain[0], nearField.earGain[1]);
  // Seen from the left ear the source lies nearer the front than from the right ear.
  EXPECT_NEAR(nearField.parallaxAzimuth[0], -40.598f, 1e-3f);
  // The source is 0.1732 m left and 0.1 m ahead. From the left ear it is 0.0857 m to the side,
  // atan(0.857) = 40.6 degrees; from the right ear it is 0.2607 m, atan(2.607) = 69.0 degrees.
  EXPECT_NEAR(nearField.parallaxAzimuth[1], -69.014f, 1e-3f);
  EXPECT_GT(nearField.shelf[1], nearField.shelf[0]);
  EXPECT_GT(energy(left), energy(right));
  // Far away the ordinary path runs and both gains are 1.
  nearField.clampedDistance = 3;
  respond(-90, 0, 3);
  // The struct still holds the unequal gains of the 0.2 m call, so the ordinary path has to write
  // 1 into both.
  EXPECT_EQ(nearField.earGain[0], 1.0f);
  EXPECT_EQ(nearField.earGain[1], 1.0f);
}

// Within the near-field distance the ear gains follow the ears' distances alone:
// equal distances give 1 and 1; otherwise the nearer ear gets 1 and the farther
// (near / far at D) / (near / far at 1 m), whichever path made the responses.
TEST_F(Manager, NearSourcesGetTheEarDistanceRatioAsTheirGains) {
  constexpr float kHead = 0.0875f;
  struct Case {
    const char* name;
    float position[3];  // listener frame: x right, y up, forward -z
    float nearFieldDistance;
  };
  // Equal parts right and up that make a distance of 0.5 m at 45 degrees elevation.
  const float up = 0.5f * std::sqrt(0.5f);
  const Case cases[] = {
      {"0.2 m ahead", {0, 0, -0.2f}, 1},
      {"0.3 m left", {-0.3f, 0, 0}, 1},
      {"0.5 m right and up", {up, up, 0}, 1},
      {"2 m left, beyond the near field", {-2, 0, 0}, 1},
      {"2 m left, within a 3 m near field", {-2, 0, 0}, 3},
  };
  for (const Case& c : cases) {
    const float* p = c.position;
    const float distance = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    // With forward along -z, a source straight ahead gives 0 and one on the left gives -90.
    const float azimuth = std::atan2(p[0], -p[2]) * 180 / float(M_PI);
    const float elevation = std::atan2(p[1], std::sqrt(p[0] * p[0] + p[2] * p[2])) * 180 / float(M_PI);
    // Ear distances at D and at 1 m, left ear at -r and right at +r on the x axis.
    auto ear = [&](float scale, float x) {
      // Keeps the source's direction but moves it to the given distance, so one helper serves both
      // D and the 1 m reference.
      const float dx = p[0] / distance * scale - x, dy = p[1] / distance * scale, dz = p[2] / distance * scale;
      return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    float expected[2] = {1, 1};
    if (distance < c.nearFieldDistance) {
      const float at[2] = {ear(distance, -kHead), ear(distance, kHead)};
      const float unit[2] = {ear(1, -kHead), ear(1, kHead)};
      // A source in the median plane has equal ear distances apart from rounding; the relative
      // tolerance keeps both gains at exactly 1 there.
      if (std::fabs(at[0] - at[1]) >= 0.0001f * std::max(at[0], at[1])) {
        const int farEar = at[0] > at[1] ? 0 : 1, nearEar = 1 - farEar;
        // Dividing by the 1 m ratio makes the gain 1 at 1 m. Farther out it exceeds 1: at 2 m left
        // within a 3 m near field it is (1.9125 / 2.0875) / (0.9125 / 1.0875), about 1.09.
        expected[farEar] = (at[nearEar] / at[farEar]) / (unit[nearEar] / unit[farEar]);
      }
    }
    for (const bool nearAllowed : {true, false}) {
      // Clears the gains written by the previous case so that they cannot pass for this one's.
      nearField = {};
      nearField.nearFieldDistance = c.nearFieldDistance;
      nearField.span = 1 / (c.nearFieldDistance - kHead);
      nearField.clampedDistance = std::max(distance, kHead);
      nearField.blend = 0.5f;
      respond(azimuth, elevation, distance, 48000, nearAllowed);
      EXPECT_NEAR(nearField.earGain[0], expected[0], 1e-5f) << c.name << (nearAllowed ? "" : ", ordinary path");
      EXPECT_NEAR(nearField.earGain[1], expected[1], 1e-5f) << c.name << (nearAllowed ? "" : ", ordinary path");
    }
  }
  // The 0.3 m source at the far ear: 0.654, about -3.7 dB.
  nearField = {};
  nearField.nearFieldDistance = 1;
  nearField.span = 1 / (1 - kHead);
  nearField.clampedDistance = 0.3f;
  respond(-90, 0, 0.3f);
  EXPECT_NEAR(nearField.earGain[1], (0.2125f / 0.3875f) / (0.9125f / 1.0875f), 1e-5f);
  EXPECT_EQ(nearField.earGain[0], 1.0f);

  // With the switch off the near-field blend's own gains stay.
  manager.distanceGains = false;
  respond(-90, 0, 0.3f);
  // 1 - 0.2125 / 0.9125 is about 0.767, so the left ear expects 1 * 0.767 + 0.233 = 1 and the
  // right ear 0.233.
  const float blend = std::clamp((1 - (0.3f - kHead) * nearField.span), 0.0f, 1.0f);
  const float cosines[2] = {std::cos(0.0f), std::cos(float(M_PI) / 2)};  // (azimuth +- 90) / 2: 0 and -90 degrees
  for (int e = 0; e < 2; ++e) EXPECT_NEAR(nearField.earGain[e], std::max(cosines[e], 0.0f) * blend + 1 - blend, 1e-5f);
  manager.distanceGains = true;
}

TEST_F(Manager, LargeSourcesScaleTheDelayAndRenderFromTheCurves) {
  // Order 8 has (8 + 1) * (8 + 1) = 81 coefficients.
  float sh[81];
  nearField.sourceRadius = 4;
  respond(-90, 0, 2, 48000, true, sh);
  // Distance over radius, 2 / 4. The tiny radius below gives exactly 1 and not a larger factor.
  EXPECT_FLOAT_EQ(delayScale, 0.5f);
  EXPECT_GT(energy(left), 0.0);
  nearField.sourceRadius = 0.01f;
  respond(-90, 0, 2, 48000, true, sh);
  EXPECT_EQ(delayScale, 1.0f);
  EXPECT_GT(energy(left), energy(right));
  // This switch is global, so it is set back right after the call for the tests that follow.
  KyxHQ::hrtfSphericalMode = false;
  nearField.sourceRadius = 4;
  respond(-90, 0, 2, 48000, true, sh);
  KyxHQ::hrtfSphericalMode = true;
  EXPECT_EQ(delayScale, 1.0f);
}

// A voice's transform is made when the set is chosen, never by a response: a slot
// left at another set's length renders the ordinary responses.
TEST_F(Manager, SourcesWithARadiusRenderFromTheSlotPreparedForTheSet) {
  KyxHQ::HRTFDataSet shorter = KyxHQ::builtinHRTFDataSet();
  // The copy still points at the built-in arrays; only the curve length differs, which is enough
  // to make the prepared slot not fit.
  shorter.shLength /= 2;
  std::int32_t index = -1;
  ASSERT_EQ(manager.registerSet(&shorter, &index), 0);
  ASSERT_EQ(manager.selectSet(index), 0);
  float sh[81];
  nearField.sourceRadius = 4;
  respond(-90, 0, 2, 48000, true, sh);
  EXPECT_EQ(delayScale, 1.0f);  // the slot still holds the built-in set's transform
  EXPECT_EQ(slot.size, KyxHQ::builtinHRTFDataSet().shLength);
  manager.prepareSlot(slot);
  EXPECT_EQ(slot.size, shorter.shLength);
  respond(-90, 0, 2, 48000, true, sh);
  EXPECT_FLOAT_EQ(delayScale, 0.5f);
}

TEST_F(Manager, WiderSourcesBlurTheInterauralDifference) {
  float sh[81];
  auto earRatio = [&](float radius) {
    nearField.sourceRadius = radius;
    respond(-90, 0, 2, 48000, true, sh);
    return energy(left) / energy(right);
  };
  // The half-angle is asin(radius / distance): 0.01 / 2 gives 0.3 degrees and 1.7 / 2 gives 58.
  const double point = earRatio(0.01f), wide = earRatio(1.7f);  // half-angles 0.3 and 58 degrees
  EXPECT_GT(point, 1.5);
  EXPECT_GT(wide, 1.0);
  EXPECT_LT(wide, point);
}

TEST(BuiltinHRTF, CurvesReproduceTheDelayedResponses) {
  const KyxHQ::HRTFDataSet& set = KyxHQ::builtinHRTFDataSet();
  double error = 0, total = 0, lowError = 0, lowTotal = 0;
  int direction = 0;
  for (int r = 0; r < set.ringCount; ++r) {
    // direction runs on across rings, as the stored arrays do. The 10-degree azimuth step holds
    // for this set, whose poles are rings of one.
    for (int i = 0; i < set.ringSizes[r]; ++i, ++direction) {
      const float az = float(10 * i * M_PI / 180), el = float(set.ringElevations[r] * M_PI / 180);
      const float u[3] = {std::sin(az) * std::cos(el), std::sin(el), -std::cos(az) * std::cos(el)};
      float c[81];
      kyxa::sh::encodeSN3D(8, u[0], u[1], u[2], c);
      for (int ear = 0; ear < 2; ++ear) {
        const int delay = set.delays[2 * direction + ear];
        const float* response = set.responses + (2 * direction + ear) * 128;
        std::complex<double> fitted[8], measured[8];
        for (int t = 0; t < 256; ++t) {
          double value = 0;
          // Curves are stored ear by ear, 81 per ear and 256 values each; the weighted sum is the
          // response for this direction with its delay built in.
          for (int k = 0; k < 81; ++k) value += c[k] * set.shData[(ear * 81 + k) * 256 + t];
          // The stored response has its delay taken out, so it is shifted back and padded with
          // zeros to 256 values.
          const double expected = t >= delay && t - delay < 128 ? response[t - delay] : 0.0;
          error += (value - expected) * (value - expected);
          total += expected * expected;
          for (int f = 0; f < 8; ++f) {  // up to 1.5 kHz
            // 187.5 Hz is 48000 / 256, so these are bins 1 to 8 of a 256-point transform.
            const std::complex<double> turn = std::polar(1.0, -2 * M_PI * (f + 1) * 187.5 * t / 48000);
            fitted[f] += value * turn;
            measured[f] += expected * turn;
          }
        }
        for (int f = 0; f < 8; ++f) {
          // The difference is taken between complex values, so a phase error, which is a timing
          // error, counts as well as a wrong magnitude.
          lowError += std::norm(fitted[f] - measured[f]);
          lowTotal += std::norm(measured[f]);
        }
      }
    }
  }
  std::printf("curve fit: relative error energy %.4f, below 1.5 kHz %.4f\n", error / total, lowError / lowTotal);
  // Order 8 holds the interaural delays up to about 1.5 kHz; above that the fit
  // keeps the spectral envelope but smears the onsets.
  EXPECT_LT(lowError / lowTotal, 0.01);
  EXPECT_LT(error / total, 0.7);
}

}  // namespace
