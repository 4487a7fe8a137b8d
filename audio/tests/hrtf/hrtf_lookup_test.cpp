/*
 * Checks the filters an HRTF hands out for a direction: on measured directions, between shells,
 * along a full turn, after rotation and from spherical harmonic coefficients. Synthetic sets get
 * known taps, so what lookup or getFilters returns can be compared with values worked out by hand.
 * Loaded sets have no such values; there expectContinuous looks for jumps between neighbouring
 * directions, and interaural compares the two ears in level and phase.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

#include "dsp/hrtf/builtin_hrtf.h"
#include "dsp/hrtf/hrtf.h"
#include "geometric/sh_basis.h"
#include "hrtf_test_support.h"
#include "built_paths.h"

namespace {

using kyxa::HRTF;

struct Filters {
  std::vector<float> left, right;
  std::uint64_t written = 0;
};

// Sizes both buffers with getLength for the requested format and keeps the count getFilters
// returns, which is 0 when no filter can be given. Just two output pointers are passed, so the
// HRTF may have at most two channels.
Filters lookup(HRTF& hrtf, const float direction[3], std::uint32_t format, bool interpolate = true) {
  Filters f;
  std::uint64_t n = hrtf.getLength(format);
  f.left.assign(n, 0.0f);
  f.right.assign(n, 0.0f);
  float* outputs[2] = {f.left.data(), f.right.data()};
  f.written = hrtf.getFilters(format, 0, interpolate, direction, outputs, nullptr);
  return f;
}

double energy(const std::vector<float>& v) {
  double e = 0;
  for (float x : v) e += double(x) * x;
  return e;
}

TEST(HRTFLookup, MeasuredDirectionsReturnTheirResponse) {
  HRTF hrtf;
  hrtftest::makeImpulses(hrtf, 3, 32);
  for (std::uint64_t d = 0; d < 24; d += 5) {
    const auto& v = hrtf.shells[0]->directions[d];
    // Scaling to length 0.7 shows that with a single shell the distance has no influence on the
    // result.
    float direction[3] = {v[0] * 0.7f, v[1] * 0.7f, v[2] * 0.7f};
    for (bool interpolate : {true, false}) {
      Filters f = lookup(hrtf, direction, kyxa::TimeDomain, interpolate);
      ASSERT_EQ(f.written, 32u);
      const float* expected = hrtf.shells[0]->response(1, d, hrtf.stride);
      for (int t = 0; t < 32; ++t) ASSERT_NEAR(f.right[t], expected[t], 1e-4) << d << " " << t;
    }
  }
  // A zero vector points nowhere, so nothing is written.
  float zero[3] = {0, 0, 0};
  EXPECT_EQ(lookup(hrtf, zero, 0).written, 0u);
  HRTF few;
  few.channelCount = 2;
  few.setLength(8);
  few.addShell(1.0f, 3);
  few.shells[0]->directions = {{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}};
  float any[3] = {1, 1, 1};
  EXPECT_EQ(lookup(few, any, 0).written, 0u);  // three directions have no hull
}

TEST(HRTFLookup, ShellsBlendByDistance) {
  HRTF hrtf, outer;
  hrtftest::makeImpulses(hrtf, 2, 16, 1.0f);
  hrtftest::makeImpulses(outer, 2, 16, 2.0f);
  // Channel 0 has its impulse at tap 2, so the outer shell's left responses become three times the
  // inner ones.
  for (std::uint64_t c = 0; c < 2; ++c)
    for (std::uint64_t k = 0; k < 12; ++k) outer.shells[0]->response(c, k, outer.stride)[2 + c * 20 % 16] *= 3.0f;
  // Both sets share directions, channel count and length, so the strides agree and the response
  // block can be copied whole.
  std::int64_t index = hrtf.addShell(2.0f, 12);
  hrtf.shells[std::size_t(index)]->responses.assign(outer.shells[0]->responses);
  hrtf.shells[std::size_t(index)]->directions = outer.shells[0]->directions;
  const auto& v = hrtf.shells[0]->directions[0];
  auto at = [&](float distance) {
    float d[3] = {v[0] * distance, v[1] * distance, v[2] * distance};
    return lookup(hrtf, d, kyxa::TimeDomain).left[2];
  };
  // Distance 0.5 is held to the inner shell at radius 1 and 5 to the outer one at radius 2, while
  // 1.5 weighs both by one half: an inner tap of 1 and an outer tap of 3 give 2.
  float inner = at(0.5f), atOne = at(1.0f), middle = at(1.5f), far = at(5.0f);
  EXPECT_FLOAT_EQ(inner, atOne);
  EXPECT_NEAR(middle, 0.5f * (atOne + far), 1e-5);
  EXPECT_NEAR(far, 3.0f * atOne, 1e-5);
}

// Walks a great circle in small steps: neighbouring lookups stay close, also
// where the path crosses from one hull triangle into the next.
void expectContinuous(HRTF& hrtf, std::uint32_t format) {
  // Each step is half a degree, and step 720 comes back to the start, so the closing seam is
  // covered too. A failed ASSERT leaves just this helper; the calling test goes on.
  const int steps = 720;
  std::vector<float> previous;
  double worst = 0, scale = 0;
  for (int i = 0; i <= steps; ++i) {
    float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(steps);
    float direction[3] = {std::cos(a) * 0.9f, std::sin(a) * 0.3f, std::sin(a) * 0.9f};
    Filters f = lookup(hrtf, direction, format);
    ASSERT_GT(f.written, 0u) << i;
    scale = std::max(scale, std::sqrt(energy(f.left)));
    if (!previous.empty()) {
      double diff = 0;
      for (std::size_t t = 0; t < f.left.size(); ++t) diff += double(f.left[t] - previous[t]) * (f.left[t] - previous[t]);
      worst = std::max(worst, std::sqrt(diff));
    }
    previous = f.left;
  }
  // The limit is relative: the largest jump between neighbours, as the norm of their difference,
  // against the largest norm on the path. It therefore suits sets of different level and both
  // formats used here.
  EXPECT_LT(worst, 0.1 * scale);
}

TEST(HRTFLookup, MeasuredKemarSetLoadsAndInterpolatesContinuously) {
  std::FILE* file = std::fopen(testkit::builtPath(KEMAR_HRTF_PATH), "rb");
  ASSERT_NE(file, nullptr);
  HRTF kemar;
  bool read = kemar.readData(kyxa::fileSerializer(file, false));
  // Closed before the result is checked, because a failing ASSERT_TRUE returns from the test and
  // would leave the file open.
  std::fclose(file);
  ASSERT_TRUE(read);
  EXPECT_EQ(kemar.channelCount, 2u);
  EXPECT_EQ(kemar.sampleRate, 44100.0f);
  ASSERT_EQ(kemar.shells.size(), 1u);
  EXPECT_EQ(kemar.shells[0]->count, 710u);
  kemar.initializeInterpolation();
  expectContinuous(kemar, kyxa::TimeDomain);
  float left[3] = {-1, 0, 0};
  Filters f = lookup(kemar, left, kyxa::TimeDomain);
  // Twice the energy is about 3 dB.
  EXPECT_GT(energy(f.left), 2 * energy(f.right));
}

// Level (dB) and phase lead (radians, at bin) of the left ear over the right.
struct Interaural {
  double levelDifference;
  double phaseLead;
};

// Real and imaginary parts alternate, so a bin sits at floats 2 * bin and 2 * bin + 1. The level
// compares the energy of the whole filters, the phase a single bin. Multiplying by the conjugate
// subtracts the right phase from the left, wrapped to within pi. EXPECT is used since a fatal
// ASSERT needs a function returning void.
Interaural interaural(HRTF& hrtf, float x, float y, float z, std::uint64_t bin) {
  float d[3] = {x, y, z};
  Filters f = lookup(hrtf, d, kyxa::Spectrum);
  EXPECT_EQ(f.written, 256u);
  std::complex<double> l(f.left[2 * bin], f.left[2 * bin + 1]), r(f.right[2 * bin], f.right[2 * bin + 1]);
  return {10 * std::log10(energy(f.left) / energy(f.right)), std::arg(l * std::conj(r))};
}

TEST(BuiltinHRTF, EarsHearLeftRightFrontAndBackAsAHeadWould) {
  HRTF hrtf;
  ASSERT_TRUE(kyxa::readBuiltinHRTF(hrtf));
  const std::uint64_t lowBin = 2;  // 375 Hz, below the time-alignment crossover
  auto left = interaural(hrtf, -1, 0, 0, lowBin);
  auto right = interaural(hrtf, 1, 0, 0, lowBin);
  auto front = interaural(hrtf, 0, 0, -1, lowBin);
  auto back = interaural(hrtf, 0, 0, 1, lowBin);
  EXPECT_GT(left.levelDifference, 3.0);
  EXPECT_LT(right.levelDifference, -3.0);
  // At 375 Hz the phase stays unambiguous while the ears differ by less than half a period, about
  // 1.33 ms. A lead of 0.2 radians is about 85 microseconds; the 0.05 allowed for front and back
  // is about 21.
  EXPECT_GT(left.phaseLead, 0.2);   // the left ear hears a left source first
  EXPECT_LT(right.phaseLead, -0.2);
  EXPECT_NEAR(front.levelDifference, 0.0, 0.5);
  EXPECT_NEAR(back.levelDifference, 0.0, 0.5);
  EXPECT_NEAR(front.phaseLead, 0.0, 0.05);
  EXPECT_NEAR(back.phaseLead, 0.0, 0.05);
  expectContinuous(hrtf, kyxa::Spectrum);
}

TEST(BuiltinHRTF, RotatedCopyTurnsTheEars) {
  HRTF hrtf, turned;
  ASSERT_TRUE(kyxa::readBuiltinHRTF(hrtf));
  // Turned a half circle about y: the left ear now hears what came from the right.
  const float halfTurn[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
  // This matrix is its own transpose and its own inverse, so the result does not depend on how
  // rotate reads it or which way it turns.
  ASSERT_TRUE(hrtf.rotate(turned, halfTurn));
  auto original = interaural(hrtf, 1, 0, 0, 2);
  auto rotated = interaural(turned, -1, 0, 0, 2);
  EXPECT_NEAR(rotated.levelDifference, original.levelDifference, 1e-3);
}

}  // namespace

namespace {

TEST(HRTFLookup, MagnitudeFormatsHandOutTheirDelays) {
  HRTF hrtf, magnitude;
  hrtftest::makeImpulses(hrtf, 3, 32);
  ASSERT_TRUE(hrtf.convertFormat(magnitude, kyxa::Magnitude, 0));
  const auto& shell = *magnitude.shells[0];
  for (std::uint64_t d = 0; d < shell.count; d += 7) {
    const auto& v = shell.directions[d];
    float direction[3] = {v[0], v[1], v[2]};
    std::vector<float> left(magnitude.getLength(kyxa::TimeDomain)), right(left.size());
    float* outputs[2] = {left.data(), right.data()};
    // Starting at -1 keeps an unwritten entry from passing for a real delay of 0.
    float delays[2] = {-1, -1};
    ASSERT_GT(magnitude.getFilters(kyxa::TimeDomain, 0, true, direction, outputs, delays), 0u);
    EXPECT_NEAR(delays[0], shell.delays.row(0)[d], 1e-4);
    EXPECT_NEAR(delays[1], shell.delays.row(1)[d], 1e-4);
  }
  float delays[2] = {-1, -1};
  std::vector<float> left(32), right(32);
  float* outputs[2] = {left.data(), right.data()};
  float ahead[3] = {0, 0, -1};
  hrtf.getFilters(kyxa::TimeDomain, 0, true, ahead, outputs, delays);
  EXPECT_EQ(delays[0], -1.0f);  // formats without delays never write them
}

TEST(HRTFLookup, SphericalHarmonicShellsDecodeWholeOrders) {
  HRTF hrtf;
  hrtf.domain = kyxa::HRTFDomain::SphericalHarmonic;
  hrtf.channelCount = 1;
  hrtf.setLength(4);
  // Ten coefficients are one more than the (2 + 1)^2 = 9 of order 2 but short of the 16 of order
  // 3, so decoding stops at order 2. The tenth is set to 100 below so that using it would show.
  hrtf.addShell(1.0f, 10);
  auto& shell = *hrtf.shells[0];
  for (std::uint64_t k = 0; k < 10; ++k)
    for (std::uint64_t t = 0; t < 4; ++t) shell.response(0, k, hrtf.stride)[t] = k == 9 ? 100.0f : float(k + t);
  // Already of unit length: 0.1296 + 0.2304 + 0.64 = 1.
  const float d[3] = {0.36f, 0.48f, -0.8f};
  float basis[9];
  kyxa::evaluateSHBasis(2, d[0], d[1], d[2], basis);
  std::vector<float> out(4);
  float* outputs[1] = {out.data()};
  ASSERT_EQ(hrtf.getFilters(kyxa::TimeDomain, 0, true, d, outputs, nullptr), 4u);
  for (std::uint64_t t = 0; t < 4; ++t) {
    float expected = 0;
    for (int k = 0; k < 9; ++k) expected += basis[k] * float(k + t);
    EXPECT_NEAR(out[t], expected, 1e-4);
  }
}

TEST(HRTFEncoding, DesignProjectionReproducesAFieldOnTheDesign) {
  HRTF hrtf, encoded, decoded;
  hrtf.channelCount = 1;
  hrtf.setLength(4);
  std::uint64_t count = 0;
  const float* design = kyxa::directionSet(9, count);
  hrtf.addShell(1.0f, count);
  auto& shell = *hrtf.shells[0];
  for (std::uint64_t d = 0; d < count; ++d) {
    shell.directions[d] = {design[3 * d], design[3 * d + 1], design[3 * d + 2]};
    float basis[16];
    kyxa::evaluateSHBasis(3, design[3 * d], design[3 * d + 1], design[3 * d + 2], basis);
    // Tap t mixes basis functions 5t mod 16 and t; tap 2, for example, is function 10 plus half of
    // function 2. None lies above order 3, so an encoding that reaches order 3 can reproduce the
    // field.
    for (std::uint64_t t = 0; t < 4; ++t) shell.response(0, d, hrtf.stride)[t] = basis[t * 5 % 16] + 0.5f * basis[t];
  }
  kyxa::HRTFSHParameters parameters;
  parameters.method = 1;
  parameters.maxOrder = 9;
  ASSERT_TRUE(hrtf.toSphericalHarmonics(encoded, parameters));
  EXPECT_GE(encoded.shells[0]->count, 16u);
  for (std::uint64_t d = 0; d < count; d += 11) {
    std::vector<float> out(4);
    float* outputs[1] = {out.data()};
    ASSERT_EQ(encoded.getFilters(kyxa::TimeDomain, 0, true, design + 3 * d, outputs, nullptr), 4u);
    for (std::uint64_t t = 0; t < 4; ++t) EXPECT_NEAR(out[t], shell.response(0, d, hrtf.stride)[t], 1e-4) << d;
  }
}

}  // namespace
