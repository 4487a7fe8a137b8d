/*
 * Compares the transforms with FFTW, with directly summed convolutions and with one another, at
 * powers of two and at sizes with factors 3 and 5. The numerical tests fill buffers from seeded
 * random signals or an impulse, run a transform, and bound the error by the largest expected value
 * or by a fixed limit. Spectra come in two layouts: the ordered one, into which FFTW's output is
 * rearranged, and the internal one, which is checked against the ordered one bin by bin. The
 * transforms are not normalised, so a round trip over N points gives N times the input.
 */
#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "dsp/fft/complex_fft.h"
#include "dsp/fft/fft_setup.h"
#include "dsp/fft/lane_fft.h"
#include "dsp/fft/real_fft.h"
#include "platform/cpu.h"
#include "platform/memory.h"

namespace {

using kyxa::AlignedArray;

// The same n and seed give the same signal on each run, so a failure can be repeated. Tests that
// need several independent signals pass different seeds.
AlignedArray<float> randomSignal(std::size_t n, unsigned seed) {
  AlignedArray<float> x;
  x.resize(n);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
  for (auto& v : x) v = dist(rng);
  return x;
}

// FFTW's real spectrum, in the ordered layout (DC, Nyquist, then re/im pairs).
std::vector<float> fftwRealOrdered(const AlignedArray<float>& x) {
  int n = int(x.size());
  std::vector<float> in(x.begin(), x.end());
  std::vector<fftwf_complex> out(n / 2 + 1);
  // FFTW_ESTIMATE plans without touching the arrays. A measuring flag would overwrite the input
  // already copied into `in`.
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in.data(), out.data(), FFTW_ESTIMATE);
  fftwf_execute(plan);
  fftwf_destroy_plan(plan);
  std::vector<float> ordered(n);
  ordered[0] = out[0][0];
  // For real input and even n, the DC and Nyquist bins have no imaginary part, so Nyquist's real
  // part takes the slot of DC's imaginary one. That way n / 2 + 1 bins fit in n floats: for n =
  // 32, 17 bins in 32 floats.
  ordered[1] = out[n / 2][0];
  for (int f = 1; f < n / 2; ++f) {
    ordered[2 * f] = out[f][0];
    ordered[2 * f + 1] = out[f][1];
  }
  return ordered;
}

// x holds interleaved re/im pairs, so the transform length is half its float count. The sign picks
// the direction of the exponent, and neither direction is scaled.
std::vector<float> fftwComplex(const AlignedArray<float>& x, int sign) {
  int n = int(x.size() / 2);
  std::vector<fftwf_complex> in(n), out(n);
  for (int i = 0; i < n; ++i) {
    in[i][0] = x[2 * i];
    in[i][1] = x[2 * i + 1];
  }
  fftwf_plan plan = fftwf_plan_dft_1d(n, in.data(), out.data(), sign, FFTW_ESTIMATE);
  fftwf_execute(plan);
  fftwf_destroy_plan(plan);
  std::vector<float> result(2 * n);
  for (int i = 0; i < n; ++i) {
    result[2 * i] = out[i][0];
    result[2 * i + 1] = out[i][1];
  }
  return result;
}

// The tolerance is absolute and follows the largest expected magnitude, so bins near zero are not
// held to a relative error of their own: a peak of 50 with 2e-5 allows 0.001 everywhere. If all
// expected values are zero, only an exact match passes. A failed ASSERT leaves this helper at the
// first bad index, but the calling test goes on.
template <class A, class B>
void expectClose(const A& actual, const B& expected, std::size_t n, double relative) {
  double peak = 0;
  for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, double(std::fabs(expected[i])));
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_NEAR(actual[i], expected[i], relative * peak) << "at " << i;
  }
}

// The parameter is the number of real samples, which is also the number of floats in the spectrum.
class RealSizes : public ::testing::TestWithParam<int> {};

TEST_P(RealSizes, ForwardMatchesFftwAndInverseRestoresScaledInput) {
  const int n = GetParam();
  kyxa::RealFFT fft;
  ASSERT_TRUE(fft.initialize(n));
  auto x = randomSignal(n, n);
  AlignedArray<float> spectrum, back, work;
  spectrum.resize(n);
  back.resize(n);
  work.resize(n);
  fft.forwardOrdered(x.data(), spectrum.data());
  expectClose(spectrum, fftwRealOrdered(x), n, 2e-5);

  // The inverse takes the ordered layout that forwardOrdered wrote. Its result is n times x, hence
  // the scaled copy below.
  fft.inverse(spectrum.data(), back.data(), work.data());
  std::vector<float> scaled(n);
  for (int i = 0; i < n; ++i) scaled[i] = x[i] * float(n);
  expectClose(back, scaled, n, 2e-5);

  // In place, with and without a work buffer, gives the same values.
  AlignedArray<float> inPlace;
  inPlace.assign(x);
  // The forward call above had no work buffer and the inverse had one; here it is the other way
  // round, so each direction runs both ways. The comparisons are exact, so in-place use must not
  // change the rounding.
  fft.forwardOrdered(inPlace.data(), inPlace.data(), work.data());
  for (int i = 0; i < n; ++i) ASSERT_EQ(inPlace[i], spectrum[i]);
  fft.inverse(inPlace.data(), inPlace.data());
  for (int i = 0; i < n; ++i) ASSERT_EQ(inPlace[i], back[i]);
}

// Every size is a multiple of 32. The ones that are not powers of two bring in the other factors:
// 96 = 32 * 3, 160 = 32 * 5, 480 = 32 * 3 * 5.
INSTANTIATE_TEST_SUITE_P(EngineAndMixedSizes, RealSizes,
                         ::testing::Values(32, 64, 96, 128, 160, 256, 480, 512, 1024, 2048, 4096, 8192, 16384));

// The parameter counts complex values, so the buffers hold 2 * n floats.
class ComplexSizes : public ::testing::TestWithParam<int> {};

TEST_P(ComplexSizes, BothDirectionsMatchFftw) {
  const int n = GetParam();
  kyxa::ComplexFFT fft;
  ASSERT_TRUE(fft.setSize(n));
  auto x = randomSignal(2 * n, n + 1);
  AlignedArray<float> out, work;
  out.resize(2 * n);
  work.resize(2 * n);
  fft.forward(x.data(), out.data(), work.data(), true);
  expectClose(out, fftwComplex(x, FFTW_FORWARD), 2 * n, 2e-5);
  // The backward transform reads the random signal x as its spectrum, not the forward result, so
  // an error in one direction cannot cancel one in the other. It also runs without a work buffer.
  fft.backward(x.data(), out.data(), nullptr, true);
  expectClose(out, fftwComplex(x, FFTW_BACKWARD), 2 * n, 2e-5);
}

// Complex sizes are multiples of 16, half the step of the real ones: 48 = 16 * 3, 80 = 16 * 5.
INSTANTIATE_TEST_SUITE_P(EngineAndMixedSizes, ComplexSizes,
                         ::testing::Values(16, 48, 80, 128, 256, 512, 1024, 2048, 4096));

TEST(RealFFT, FourLaneForwardGivesEachLaneItsOrderedSpectrum) {
  const int n = 256;
  kyxa::RealFFT lanes, single;
  ASSERT_TRUE(lanes.initializeFourLane(n));
  ASSERT_TRUE(single.initialize(n));
  AlignedArray<float> in, out, signal, spectrum;
  in.resize(4 * n);
  out.resize(4 * n);
  signal.resize(n);
  spectrum.resize(n);
  auto x = randomSignal(4 * n, 7);
  in.assign(x);
  lanes.forward(in.data(), out.data());
  for (int j = 0; j < 4; ++j) {
    // Lane j is every fourth float starting at j: sample 10 of lane 3 is in[43]. The output
    // interleaves the four ordered spectra in the same way.
    for (int t = 0; t < n; ++t) signal[t] = in[4 * t + j];
    single.forwardOrdered(signal.data(), spectrum.data());
    for (int f = 0; f < n; ++f) ASSERT_NEAR(out[4 * f + j], spectrum[f], 1e-3) << "lane " << j << " float " << f;
  }
}

// The lane transform's real forward and backward for every radix at either end: each
// lane's packed spectrum against FFTW's, and the round trip gives 2m times the input.
TEST(LanePlan, RealTransformsOfEveryRadixMatchFftwAndRoundTrip) {
  // Each m stands for 2 * m real samples in each of four lanes, 8 * m floats in all. At m = 1 the
  // spectrum is just DC and Nyquist.
  for (int m : {1, 2, 3, 5, 6, 8, 10, 12, 15, 20, 30, 64}) {
    kyxa::fft::LanePlan plan;
    ASSERT_TRUE(plan.initialize(m)) << m;
    const std::size_t floats = 8 * std::size_t(m);
    auto x = randomSignal(floats, m);
    AlignedArray<float> a, b, other, back, spectrum;
    // The list holds pointers because an initializer list of the arrays themselves would resize
    // copies.
    for (auto* buffer : {&a, &b, &other, &back, &spectrum}) buffer->resize(floats);
    // The spectrum is read through the returned pointer, so the test does not depend on which
    // buffer the result ends up in.
    const float* packed = plan.realForward(x.data(), a.data(), b.data());
    for (int lane = 0; lane < 4; ++lane) {
      AlignedArray<float> signal;
      signal.resize(2 * m);
      for (int i = 0; i < m; ++i) {
        // Eight floats hold sample 2i of the four lanes, then sample 2i + 1. For lane 2 and i = 1,
        // samples 2 and 3 are x[10] and x[14]. The packed spectrum is unpicked the same way, with
        // real and imaginary parts in place of the two samples.
        signal[2 * i] = x[8 * i + lane];
        signal[2 * i + 1] = x[8 * i + 4 + lane];
      }
      const std::vector<float> ordered = fftwRealOrdered(signal);
      std::vector<float> actual(2 * m);
      for (int k = 0; k < m; ++k) {
        actual[2 * k] = packed[8 * k + lane];
        actual[2 * k + 1] = packed[8 * k + 4 + lane];
      }
      expectClose(actual, ordered, 2 * m, 2e-5);
    }
    std::copy(packed, packed + floats, spectrum.data());
    plan.realBackward(spectrum.data(), other.data(), back.data());
    // The bound grows with the gain of the round trip: for m = 64 the values are 128 times the
    // input and may be off by 0.00256.
    for (std::size_t i = 0; i < floats; ++i) ASSERT_NEAR(back[i], 2 * m * x[i], 2e-5 * 2 * m) << m << " " << i;
  }
}

TEST(RealFFT, ImpulseGivesFlatOrderedAndInternalSpectra) {
  const int n = 64;
  kyxa::RealFFT fft;
  ASSERT_TRUE(fft.initialize(n));
  AlignedArray<float> x, out;
  x.resize(n);
  out.resize(n);
  x.zero();
  x[0] = 1;
  fft.forwardOrdered(x.data(), out.data());
  // An impulse at time 0 has the value 1 in every bin. Floats 0 and 1 are both real parts (DC and
  // Nyquist); after them the even floats are real parts and the odd ones imaginary.
  for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(out[i], (i < 2 || i % 2 == 0) ? 1.0f : 0.0f) << i;
  fft.forwardInternal(x.data(), out.data());
  // Internal layout: real parts 1, imaginary parts 0, Re X[N/2] in lane 0 of vector 1.
  for (int block = 0; block < n / 32; ++block) {
    for (int v = 0; v < 8; ++v) {
      for (int lane = 0; lane < 4; ++lane) {
        float expected = (v % 2 == 0) ? 1.0f : 0.0f;
        // This is out[4], the place where DC's imaginary part would otherwise be.
        if (block == 0 && v == 1 && lane == 0) expected = 1.0f;
        EXPECT_FLOAT_EQ(out[32 * block + 4 * v + lane], expected) << block << " " << v << " " << lane;
      }
    }
  }
}

// The internal layout is the ordered one permuted (as the layout tables place each
// bin), and the internal round trip gives N times the input.
TEST(DirectEngineFFT, InternalSpectraAreTheOrderedOnesPermuted) {
  for (int n : {96, 256, 2048}) {
    kyxa::fft::Setup* setup = kyxa::fft::createSetup(n, 0);
    ASSERT_NE(setup, nullptr);
    auto x = randomSignal(n, 3);
    AlignedArray<float> ordered, internal, back;
    ordered.resize(n);
    internal.resize(n);
    back.resize(n);
    kyxa::fft::transformOrdered(setup, x.data(), ordered.data(), nullptr, 0);
    kyxa::fft::transform(setup, x.data(), internal.data(), nullptr, 0);
    // A bin's real part and its imaginary part sit in the same lane of two neighbouring vectors.
    // Equality is exact: the layouts may differ in order but not in value.
    auto expectBin = [&](int block, int vector, int lane, int bin) {
      ASSERT_EQ(internal[32 * block + 4 * vector + lane], ordered[2 * bin]) << n << " bin " << bin;
      ASSERT_EQ(internal[32 * block + 4 * (vector + 1) + lane], ordered[2 * bin + 1]) << n << " bin " << bin;
    };
    for (int k = 0; k < n / 32; ++k) {
      for (int b = 0; b < 4; ++b) {
        // f runs from 0 to n / 8 - 1, and each f locates four bins. For n = 96, k = 2, b = 3, f is
        // 11 and the bins are 11, 13, 35 and 37.
        const int f = 4 * k + b;
        // At f = 0 the formulas break down, as n / 4 - f and n / 4 + f name the same bin. Lane 0
        // of block 0 is checked separately below.
        if (f == 0) continue;
        expectBin(k, 0, b, f);
        expectBin(k, 2, b, n / 4 - f);
        expectBin(k, 4, b, n / 4 + f);
        expectBin(k, 6, b, n / 2 - f);
      }
    }
    EXPECT_EQ(internal[0], ordered[0]);
    EXPECT_EQ(internal[4], ordered[1]);
    // These are the bins the loop cannot reach, 12, 24 and 36 for n = 96. With them, each bin from
    // 1 to n / 2 - 1 is checked once.
    expectBin(0, 2, 0, n / 8);
    expectBin(0, 4, 0, n / 4);
    expectBin(0, 6, 0, 3 * n / 8);
    // The final argument 1 asks for the inverse, which reads the internal layout directly with no
    // reordering first.
    kyxa::fft::transform(setup, internal.data(), back.data(), nullptr, 1);
    for (int t = 0; t < n; ++t) ASSERT_NEAR(back[t], x[t] * float(n), 2e-5 * n) << n << " " << t;
    kyxa::fft::destroySetup(setup);
  }
  for (int n : {16, 128, 160}) {
    kyxa::fft::Setup* setup = kyxa::fft::createSetup(n, 1);
    ASSERT_NE(setup, nullptr);
    auto x = randomSignal(2 * n, 4);
    AlignedArray<float> ordered, internal, back;
    ordered.resize(2 * n);
    internal.resize(2 * n);
    back.resize(2 * n);
    kyxa::fft::transformOrdered(setup, x.data(), ordered.data(), nullptr, 0);
    kyxa::fft::transform(setup, x.data(), internal.data(), nullptr, 0);
    for (int k = 0; k < n / 16; ++k) {
      for (int b = 0; b < 4; ++b) {
        for (int q = 0; q < 4; ++q) {
          // Each block of 32 floats holds four bins from each quarter of the spectrum, four real
          // parts before their four imaginary parts. For n = 16, k = 0, q = 2, b = 1, bin 9 has
          // its real part at internal[17] and its imaginary part at internal[21].
          const int bin = 4 * k + b + q * (n / 4);
          ASSERT_EQ(internal[32 * k + 8 * q + b], ordered[2 * bin]) << n << " bin " << bin;
          ASSERT_EQ(internal[32 * k + 8 * q + 4 + b], ordered[2 * bin + 1]) << n << " bin " << bin;
        }
      }
    }
    kyxa::fft::transform(setup, internal.data(), back.data(), nullptr, 1);
    for (int t = 0; t < 2 * n; ++t) ASSERT_NEAR(back[t], x[t] * float(n), 2e-5 * n) << n << " " << t;
    kyxa::fft::destroySetup(setup);
  }
}

TEST(RealFFT, FactorListsFollowTheTrialOrder) {
  struct Case {
    int n;
    std::vector<int> factors;
  };
  for (const Case& c : {Case{32, {2, 4}}, Case{128, {2, 4, 4}}, Case{256, {4, 4, 4}}, Case{96, {2, 4, 3}},
                        Case{160, {2, 4, 5}}}) {
    kyxa::RealFFT fft;
    ASSERT_TRUE(fft.initialize(c.n));
    // The list starts with N / 4, then the number of factors, then the factors, whose product is N
    // / 4: for 96 that is 24, 3, 2, 4, 3.
    ASSERT_EQ(fft.factors()[0], c.n / 4);
    ASSERT_EQ(fft.factors()[1], int(c.factors.size())) << c.n;
    for (std::size_t i = 0; i < c.factors.size(); ++i) EXPECT_EQ(fft.factors()[2 + i], c.factors[i]) << c.n;
  }
  kyxa::ComplexFFT complex;
  ASSERT_TRUE(complex.setSize(160));
  // The complex transform of 160 also splits 40 into three factors, but in the order 2, 5, 4 where
  // the real one has 2, 4, 5.
  EXPECT_EQ(complex.factors()[1], 3);
  EXPECT_EQ(complex.factors()[2], 2);
  EXPECT_EQ(complex.factors()[3], 5);
  EXPECT_EQ(complex.factors()[4], 4);
}

TEST(RealFFT, RefusesSizesOutsideTheRules) {
  kyxa::RealFFT fft;
  EXPECT_FALSE(fft.initialize(0));
  // 48 has no prime factors but 2 and 3, just like the accepted 96, so its factors do not rule it
  // out; it is not a multiple of 32.
  EXPECT_FALSE(fft.initialize(48));
  EXPECT_FALSE(fft.initialize(224));  // N/4 = 56 has the factor 7
  kyxa::ComplexFFT complex;
  EXPECT_FALSE(complex.setSize(24));
  // Size 0 is accepted here and leaves the object with size 0, whereas RealFFT::initialize(0)
  // fails.
  EXPECT_TRUE(complex.setSize(0));
  EXPECT_EQ(complex.size(), 0);
}

TEST(DirectEngineFFT, SpectralProductGivesTheCircularConvolution) {
  const int n = 96;
  kyxa::fft::Setup* setup = kyxa::fft::createSetup(n, 0);
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(kyxa::fft::getSize(setup), n);
  auto a = randomSignal(n, 1), b = randomSignal(n, 2);
  AlignedArray<float> fa, fb, ab, out;
  fa.resize(n);
  fb.resize(n);
  ab.resize(n);
  out.resize(n);
  // convolveAccumulate adds to its destination, so the destination must start at zero.
  ab.zero();
  kyxa::fft::transform(setup, a.data(), fa.data(), nullptr, 0);
  kyxa::fft::transform(setup, b.data(), fb.data(), nullptr, 0);
  // The factor 1 / n cancels the gain of n that the forward and inverse pair brings, so out
  // compares directly with the sum.
  kyxa::fft::convolveAccumulate(setup, fa.data(), fb.data(), ab.data(), 1.0f / n);
  kyxa::fft::transform(setup, ab.data(), out.data(), nullptr, 1);
  for (int t = 0; t < n; ++t) {
    double sum = 0;
    // Adding n keeps the index from going negative: t = 0, k = 1 reads b[95].
    for (int k = 0; k < n; ++k) sum += double(a[k]) * b[(t - k + n) % n];
    ASSERT_NEAR(out[t], sum, 1e-4) << t;
  }
  // The product may accumulate into one of its own inputs.
  kyxa::fft::convolveAccumulate(setup, fa.data(), fb.data(), fa.data(), 0.0f);
  kyxa::fft::destroySetup(setup);
  EXPECT_EQ(kyxa::fft::createSetup(224, 0), nullptr);
  kyxa::fft::Setup* complex = kyxa::fft::createSetup(160, 1);
  ASSERT_NE(complex, nullptr);
  kyxa::fft::destroySetup(complex);
}

// The paired inverse of two spectral products (one signal through both filters of a
// pair) against the plain reference: each product accumulated into a zeroed row and
// transformed back on its own. With AVX2 and FMA real set-ups take the paired
// kernel, which orders its arithmetic otherwise; complex ones, and processors
// without them, take the reference's own steps.
struct PairCase {
  int n;
  // 0 is a real transform of n floats, 1 a complex one of n re/im pairs, 2 * n floats. The value
  // goes straight to createSetup.
  int kind;
};

class InversePairSizes : public ::testing::TestWithParam<PairCase> {};

TEST_P(InversePairSizes, GivesWhatEachProductTransformedAloneGives) {
  const auto [n, kind] = GetParam();
  kyxa::fft::Setup* setup = kyxa::fft::createSetup(n, kind);
  ASSERT_NE(setup, nullptr);
  const std::size_t floats = std::size_t(kind == 0 ? n : 2 * n);
  auto signal = randomSignal(floats, 3 * n), left = randomSignal(floats, 3 * n + 1),
       right = randomSignal(floats, 3 * n + 2);
  AlignedArray<float> a, b, c, work, row, expectedB, expectedC, outB, outC;
  for (auto* buffer : {&a, &b, &c, &row, &expectedB, &expectedC, &outB, &outC}) buffer->resize(floats);
  // The work buffer is four times as long as one spectrum: 384 floats for the complex size 48.
  work.resize(4 * floats);
  kyxa::fft::transform(setup, signal.data(), a.data(), nullptr, 0);
  kyxa::fft::transform(setup, left.data(), b.data(), nullptr, 0);
  kyxa::fft::transform(setup, right.data(), c.data(), nullptr, 0);
  // The pairs hold pointers, so the loop writes into expectedB and expectedC themselves.
  for (auto [filter, expected] : {std::pair{&b, &expectedB}, std::pair{&c, &expectedC}}) {
    row.zero();
    kyxa::fft::convolveAccumulate(setup, a.data(), filter->data(), row.data(), 1.0f);
    kyxa::fft::transform(setup, row.data(), expected->data(), nullptr, 1);
  }
  kyxa::fft::convolveInversePair(setup, a.data(), b.data(), c.data(), outB.data(), outC.data(), work.data());
  // Both sides come from the same spectra and differ only by rounding, so this bound is much
  // tighter than the 2e-5 used against the direct sum.
  expectClose(outB, expectedB, floats, 1e-6);
  expectClose(outC, expectedC, floats, 1e-6);
  // Paired or not, the result is the circular convolution of the signals (times n).
  if (kind == 0) {
    std::vector<double> convolved(floats, 0.0);
    // The indices are unsigned, so floats is added before k is taken away: t = 0, k = 1 reads
    // left[floats - 1].
    for (std::size_t t = 0; t < floats; ++t)
      for (std::size_t k = 0; k < floats; ++k) convolved[t] += double(signal[k]) * left[(t + floats - k) % floats] * n;
    expectClose(outB, convolved, floats, 2e-5);
  }
  kyxa::fft::destroySetup(setup);
}

// Two forward transforms in one call against each transformed alone: with AVX2 and
// FMA real set-ups take the paired kernel.
TEST_P(InversePairSizes, ForwardPairGivesWhatEachTransformAloneGives) {
  const auto [n, kind] = GetParam();
  kyxa::fft::Setup* setup = kyxa::fft::createSetup(n, kind);
  ASSERT_NE(setup, nullptr);
  const std::size_t floats = std::size_t(kind == 0 ? n : 2 * n);
  auto left = randomSignal(floats, 5 * n), right = randomSignal(floats, 5 * n + 1);
  AlignedArray<float> work, expectedB, expectedC, outB, outC;
  for (auto* buffer : {&expectedB, &expectedC, &outB, &outC}) buffer->resize(floats);
  work.resize(4 * floats);
  kyxa::fft::transform(setup, left.data(), expectedB.data(), nullptr, 0);
  kyxa::fft::transform(setup, right.data(), expectedC.data(), nullptr, 0);
  // transformPair takes no direction argument; its results must match two forward transforms in
  // the internal layout.
  kyxa::fft::transformPair(setup, left.data(), right.data(), outB.data(), outC.data(), work.data());
  expectClose(outB, expectedB, floats, 1e-6);
  expectClose(outC, expectedC, floats, 1e-6);
  kyxa::fft::destroySetup(setup);
}

INSTANTIATE_TEST_SUITE_P(EngineAndMixedSizes, InversePairSizes,
                         ::testing::Values(PairCase{32, 0}, PairCase{64, 0}, PairCase{96, 0}, PairCase{128, 0},
                                           PairCase{160, 0}, PairCase{192, 0}, PairCase{256, 0}, PairCase{480, 0},
                                           PairCase{512, 0}, PairCase{1024, 0}, PairCase{2048, 0}, PairCase{48, 1},
                                           PairCase{256, 1}),
                         [](const auto& info) {
                           // The kind is part of the name because size 256 occurs as both real and
                           // complex, and test names must be unique.
                           return (info.param.kind == 0 ? "real" : "complex") + std::to_string(info.param.n);
                         });

// The same transforms with the paired kernels on and off agree to float rounding, and
// the paired ones run where the processor has AVX2 and FMA.
TEST(InversePair, PairedAndPlainPathsAgree) {
  if (!kyxa::cpuHasAvx2Fma) GTEST_SKIP() << "no AVX2 with FMA: the plain path is the only one";
  const int n = 256;
  kyxa::fft::Setup* setup = kyxa::fft::createSetup(n, 0);
  ASSERT_NE(setup, nullptr);
  auto a = randomSignal(n, 7), b = randomSignal(n, 8), c = randomSignal(n, 9);
  AlignedArray<float> work, plainB, plainC, pairedB, pairedC;
  for (auto* buffer : {&plainB, &plainC, &pairedB, &pairedC}) buffer->resize(n);
  work.resize(4 * n);
  // The flag is shared by the whole process, and one set-up serves both paths. Each switch to
  // false is followed by a switch back to true, the value the skip above established, so later
  // tests still get the paired kernels.
  kyxa::cpuHasAvx2Fma = false;
  kyxa::fft::convolveInversePair(setup, a.data(), b.data(), c.data(), plainB.data(), plainC.data(), work.data());
  kyxa::cpuHasAvx2Fma = true;
  kyxa::fft::convolveInversePair(setup, a.data(), b.data(), c.data(), pairedB.data(), pairedC.data(), work.data());
  expectClose(pairedB, plainB, n, 1e-6);
  expectClose(pairedC, plainC, n, 1e-6);
  kyxa::cpuHasAvx2Fma = false;
  kyxa::fft::transformPair(setup, b.data(), c.data(), plainB.data(), plainC.data(), work.data());
  kyxa::cpuHasAvx2Fma = true;
  kyxa::fft::transformPair(setup, b.data(), c.data(), pairedB.data(), pairedC.data(), work.data());
  expectClose(pairedB, plainB, n, 1e-6);
  expectClose(pairedC, plainC, n, 1e-6);
  kyxa::fft::destroySetup(setup);
}

}  // namespace
