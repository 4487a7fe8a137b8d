#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

#include "dsp/hrtf/builtin_hrtf.h"
#include "dsp/hrtf/hrtf.h"
#include "hrtf_test_support.h"

namespace {

using kyxa::HRTF;

struct Filters {
  std::vector<float> left, right;
  std::uint64_t written = 0;
};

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
    float direction[3] = {v[0] * 0.7f, v[1] * 0.7f, v[2] * 0.7f};
    for (bool interpolate : {true, false}) {
      Filters f = lookup(hrtf, direction, kyxa::TimeDomain, interpolate);
      ASSERT_EQ(f.written, 32u);
      const float* expected = hrtf.shells[0]->response(1, d, hrtf.stride);
      for (int t = 0; t < 32; ++t) ASSERT_NEAR(f.right[t], expected[t], 1e-4) << d << " " << t;
    }
  }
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
  for (std::uint64_t c = 0; c < 2; ++c)
    for (std::uint64_t k = 0; k < 12; ++k) outer.shells[0]->response(c, k, outer.stride)[2 + c * 20 % 16] *= 3.0f;
  std::int64_t index = hrtf.addShell(2.0f, 12);
  hrtf.shells[std::size_t(index)]->responses.assign(outer.shells[0]->responses);
  hrtf.shells[std::size_t(index)]->directions = outer.shells[0]->directions;
  const auto& v = hrtf.shells[0]->directions[0];
  auto at = [&](float distance) {
    float d[3] = {v[0] * distance, v[1] * distance, v[2] * distance};
    return lookup(hrtf, d, kyxa::TimeDomain).left[2];
  };
  float inner = at(0.5f), atOne = at(1.0f), middle = at(1.5f), far = at(5.0f);
  EXPECT_FLOAT_EQ(inner, atOne);
  EXPECT_NEAR(middle, 0.5f * (atOne + far), 1e-5);
  EXPECT_NEAR(far, 3.0f * atOne, 1e-5);
}

// Walks a great circle in small steps: neighbouring lookups stay close, also
// where the path crosses from one hull triangle into the next.
void expectContinuous(HRTF& hrtf, std::uint32_t format) {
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
  EXPECT_LT(worst, 0.1 * scale);
}

TEST(HRTFLookup, MeasuredKemarSetLoadsAndInterpolatesContinuously) {
  std::FILE* file = std::fopen(KEMAR_HRTF_PATH, "rb");
  ASSERT_NE(file, nullptr);
  HRTF kemar;
  bool read = kemar.readData(kyxa::fileSerializer(file, false));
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
  EXPECT_GT(energy(f.left), 2 * energy(f.right));
}

// Level (dB) and phase lead (radians, at bin) of the left ear over the right.
struct Interaural {
  double levelDifference;
  double phaseLead;
};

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
  ASSERT_TRUE(hrtf.rotate(turned, halfTurn));
  auto original = interaural(hrtf, 1, 0, 0, 2);
  auto rotated = interaural(turned, -1, 0, 0, 2);
  EXPECT_NEAR(rotated.levelDifference, original.levelDifference, 1e-3);
}

}  // namespace
