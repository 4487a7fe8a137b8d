/*
 * Tests the complex product, complex sum and crossfade kernels on the instruction-set paths the
 * processor offers. The path is chosen through the global flags cpuHasAvx and cpuHasAvx512, which
 * the fixture sets before a case runs, so cases must not run concurrently in one process. Results
 * are compared with plain scalar formulas within a tolerance, or bit for bit between two ways of
 * computing the same thing. Inputs come from seeded generators, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "dsp/simd/kernels.h"
#include "platform/cpu.h"
#include "platform/cpu_features.h"
#include "platform/memory.h"

namespace {

// The instruction-set paths the kernels choose between, widest first.
enum class Path { Avx512, Avx, Sse };

// Runs every case on each path the processor has (its flags set as the path needs).
class SpectralKernels : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    const Path path = GetParam();
    if (path == Path::Avx512 && !platform::cpuFeatures().avx512f) GTEST_SKIP() << "no AVX-512";
    // Applies to the AVX-512 path as well, since that path runs with both flags on.
    if (path != Path::Sse && !platform::cpuFeatures().avx) GTEST_SKIP() << "no AVX";
    savedAvx_ = kyxa::cpuHasAvx;
    savedAvx512_ = kyxa::cpuHasAvx512;
    // Avx512 sets both flags, Avx only the first and Sse neither.
    kyxa::cpuHasAvx = path != Path::Sse;
    kyxa::cpuHasAvx512 = path == Path::Avx512;
  }
  void TearDown() override {
    kyxa::cpuHasAvx = savedAvx_;
    kyxa::cpuHasAvx512 = savedAvx512_;
  }
  bool savedAvx_ = false, savedAvx512_ = false;
};

// The same seed gives the same values within one build; callers use different seeds to keep
// sources, factors and old contents distinct.
std::vector<float> randomFloats(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
  std::vector<float> v(n);
  for (auto& x : v) x = dist(rng);
  return v;
}

TEST_P(SpectralKernels, ComplexProductsMatchTheFormulaAtEveryAlignment) {
  const std::size_t n = 100;  // three blocks and a tail
  kyxa::AlignedArray<float, 256> x, h, dst;
  // The 16 spare floats leave room for the largest shift of 6 and for a value past the end, at 2 *
  // n, that must stay untouched.
  x.resize(2 * n + 16);
  h.resize(2 * n + 16);
  dst.resize(2 * n + 16);
  auto xs = randomFloats(2 * n + 16, 1), hs = randomFloats(2 * n + 16, 2), ds = randomFloats(2 * n + 16, 3);
  // Shifts count floats and are even, so a shifted pointer still begins on a real part: 2 floats
  // are one complex number, or 8 bytes.
  for (std::size_t shift : {0u, 2u, 6u}) {  // same alignment, then differing alignments
    std::copy(xs.begin(), xs.end(), x.data());
    std::copy(hs.begin(), hs.end(), h.data());
    std::copy(ds.begin(), ds.end(), dst.data());
    const float* xp = x.data() + shift;
    kyxa::simd::complexMultiply(dst.data(), xp, h.data(), n);
    for (std::size_t k = 0; k < n; ++k) {
      float re = xp[2 * k] * h[2 * k] - xp[2 * k + 1] * h[2 * k + 1];
      float im = xp[2 * k] * h[2 * k + 1] + xp[2 * k + 1] * h[2 * k];
      ASSERT_NEAR(dst[2 * k], re, 1e-5);
      ASSERT_NEAR(dst[2 * k + 1], im, 1e-5);
    }
    std::vector<float> before(dst.begin(), dst.end());
    kyxa::simd::complexMultiplyAdd(dst.data(), xp, h.data(), n);
    // dst already held the product, so adding the same product again must double it.
    for (std::size_t k = 0; k < n; ++k) ASSERT_NEAR(dst[2 * k], 2 * before[2 * k], 1e-4);
    EXPECT_EQ(dst[2 * n], before[2 * n]);  // nothing beyond n
  }
}

TEST_P(SpectralKernels, CrossfadeRampsTheGain) {
  const std::size_t n = 150;
  auto a = randomFloats(n, 4), b = randomFloats(n, 5);
  std::vector<float> dst(n);
  float gain = 0.25f;
  kyxa::simd::crossfade(dst.data(), a.data(), b.data(), &gain, 0.001f, n);
  for (std::size_t i = 0; i < n; ++i) {
    // Sample i uses the gain before its own step: sample 0 gets 0.25 and sample 100 gets 0.35.
    float g = 0.25f + 0.001f * float(i);
    ASSERT_NEAR(dst[i], a[i] + (b[i] - a[i]) * g, 1e-5) << i;
  }
  // The kernel writes back the gain for the next sample, 0.25 + 150 * 0.001 = 0.4, so that a
  // following block can go on from there.
  EXPECT_NEAR(gain, 0.25f + 0.15f, 1e-5);
  float unchanged = 0.5f;
  // A length of zero must leave the gain alone, even with a step that is not zero.
  kyxa::simd::crossfade(dst.data(), a.data(), b.data(), &unchanged, 0.1f, 0);
  EXPECT_EQ(unchanged, 0.5f);
  float one = 1.0f;
  kyxa::simd::crossfade(dst.data(), a.data(), b.data(), &one, 0.0f, n);
  for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(dst[i], b[i], 1e-6f);
}

// Both paths form each product with the same operations, so they agree bit for bit.
TEST(SpectralKernelPaths, ComplexProductsAgreeBitExactlyOnBothPaths) {
  if (!platform::cpuFeatures().avx) GTEST_SKIP() << "no AVX";
  const std::size_t n = 200;
  const auto x = randomFloats(2 * n, 7), h = randomFloats(2 * n, 8), start = randomFloats(2 * n, 9);
  const bool saved = kyxa::cpuHasAvx;
  std::vector<float> results[2];
  for (int avx = 0; avx < 2; ++avx) {
    kyxa::cpuHasAvx = avx == 1;
    results[avx] = start;
    kyxa::simd::complexMultiplyAdd(results[avx].data(), x.data(), h.data(), n);
    // Writes n / 2 complex values, which are n floats, over the second half of the result. One
    // comparison then covers both kernels: floats 0 to 199 come from the add, 200 to 399 from the
    // plain product.
    kyxa::simd::complexMultiply(results[avx].data() + n, x.data(), h.data(), n / 2);
  }
  kyxa::cpuHasAvx = saved;
  EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), 2 * n * sizeof(float)), 0);
}

// The one-pass sums give exactly what one complexMultiply / complexMultiplyAdd call
// per output and term gives, in the same order: for one and several outputs and
// terms, written or added first, lengths with and without a tail (of each path's
// step), and sources whose alignments differ.
TEST_P(SpectralKernels, ComplexSumsEqualOneProductAtATimeBitForBit) {
  struct Case {
    std::uint64_t outputs, terms, n, shift;
    bool writeFirst;
  };
  const Case cases[] = {{1, 1, 64, 0, true},  {1, 2, 1024, 0, false}, {2, 2, 1024, 0, true}, {2, 3, 100, 2, false},
                        {4, 16, 37, 6, true}, {3, 5, 3, 0, false},    {2, 1, 0, 0, true},     {1, 6, 24, 0, false},
                        {2, 4, 16, 2, true}};
  for (const Case& c : cases) {
    const std::uint64_t floats = 2 * c.n + 16;
    std::vector<std::vector<float>> x, h, expected, got;
    for (std::uint64_t t = 0; t < c.terms; ++t) x.push_back(randomFloats(floats, unsigned(10 + t)));
    for (std::uint64_t i = 0; i < c.outputs * c.terms; ++i) h.push_back(randomFloats(floats, unsigned(100 + i)));
    for (std::uint64_t j = 0; j < c.outputs; ++j) expected.push_back(randomFloats(floats, unsigned(200 + j)));
    // Both sides start from the same random contents. Cases that add first therefore build on
    // equal values, and comparing all the floats also shows that nothing past 2 * n was written.
    got = expected;
    std::vector<float*> dst;
    std::vector<const float*> xs, hs;
    for (std::uint64_t t = 0; t < c.terms; ++t) xs.push_back(x[t].data() + c.shift);
    for (const auto& row : h) hs.push_back(row.data());
    for (std::uint64_t j = 0; j < c.outputs; ++j) {
      dst.push_back(got[j].data());
      for (std::uint64_t t = 0; t < c.terms; ++t) {
        // Only the first term may overwrite; later ones add to it. Factors are stored output by
        // output, so with 3 terms, output 1 and term 2 use row 1 * 3 + 2 = 5.
        if (t == 0 && c.writeFirst) {
          kyxa::simd::complexMultiply(expected[j].data(), xs[t], hs[j * c.terms + t], c.n);
        } else {
          kyxa::simd::complexMultiplyAdd(expected[j].data(), xs[t], hs[j * c.terms + t], c.n);
        }
      }
    }
    kyxa::simd::complexMultiplySum({dst.data(), c.outputs, xs.data(), hs.data(), c.terms, c.writeFirst}, c.n);
    for (std::uint64_t j = 0; j < c.outputs; ++j)
      ASSERT_EQ(std::memcmp(expected[j].data(), got[j].data(), floats * sizeof(float)), 0)
          << "outputs " << c.outputs << " terms " << c.terms << " n " << c.n << " output " << j;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, SpectralKernels, ::testing::Values(Path::Avx512, Path::Avx, Path::Sse),
                         [](const auto& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits or underscores.
                           return info.param == Path::Avx512 ? "Avx512" : info.param == Path::Avx ? "Avx" : "Sse";
                         });

}  // namespace
