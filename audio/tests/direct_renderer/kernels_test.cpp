/*
 * Compares each vector kernel with a plain scalar loop that defines its result, over counts that
 * exercise both the wide loops and the leftover elements. Source and destination are seeded noise,
 * so runs repeat, and a saved copy of the destination supplies the expected values and resets it
 * between kernels. One test allows small rounding differences in places, a second demands
 * identical bits, and the rest cover shortcuts, normalisation and 4x4 matrix mixing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "dsp/simd/mix_kernels.h"

namespace {

// Buffers that start one float past a 16-byte boundary, filled with noise.
struct Buffers {
  std::vector<float> storage;
  explicit Buffers(std::size_t n, unsigned seed) : storage(n + 4) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> d(-1, 1);
    // The padding is filled with noise too; get() leaves three spare floats behind the n
    // requested.
    for (float& v : storage) v = d(random);
  }
  float* get() { return storage.data() + 1; }
};

// Zero, counts below one vector, and counts just beside 4, 16, 32 and 256, so that vector loops
// run with and without a remainder.
constexpr std::size_t kCounts[] = {0, 1, 3, 5, 15, 17, 33, 255, 257};

TEST(MixKernels, EqualTheirScalarDefinitionsOnUnalignedOddCounts) {
  for (std::size_t n : kCounts) {
    // Four times n, since the four-channel kernels touch 4 * n floats; the mono ones use the first
    // n.
    Buffers src(4 * n, 1), dst(4 * n, 2);
    std::vector<float> before(dst.get(), dst.get() + 4 * n);
    float* s = src.get();
    float* d = dst.get();

    kyxa::simd::addRamped(s, d, n, 0.25f, 0.01f);
    for (std::size_t i = 0; i < n; ++i) EXPECT_FLOAT_EQ(d[i], before[i] + s[i] * (0.25f + float(i) * 0.01f)) << n;

    // Each accumulating kernel starts again from the same noise, otherwise the earlier sums would
    // be counted in.
    std::copy(before.begin(), before.end(), d);
    const float a[4] = {0.1f, -0.5f, 1, 2}, b[4] = {1, 0.5f, -1, 0};
    // The gain moves from a towards b and would reach b only at frame n. With n = 5 channel 0 runs
    // 0.1, 0.28, 0.46, 0.64, 0.82.
    kyxa::simd::addRamped4(s, d, n, a, b);
    for (std::size_t i = 0; i < n; ++i)
      for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(d[4 * i + std::size_t(c)], before[4 * i + std::size_t(c)] + s[i] * (a[c] + float(i) * (b[c] - a[c]) / float(n)), 1e-6f);

    std::copy(before.begin(), before.end(), d);
    kyxa::simd::addScaled4(s, d, n, a);
    for (std::size_t i = 0; i < n; ++i)
      for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(d[4 * i + std::size_t(c)], before[4 * i + std::size_t(c)] + s[i] * a[c]);

    std::copy(before.begin(), before.end(), d);
    kyxa::simd::copyScaled(s, d, n, 0.75f);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(d[i], s[i] * 0.75f);

    std::vector<float> left(n + 1), right(n + 1);
    kyxa::simd::deinterleave2(s, left.data() + 1, right.data() + 1, n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_TRUE(left[i + 1] == s[2 * i] && right[i + 1] == s[2 * i + 1]);
    // Undoes the split, which leaves d equal to s. The adding form below relies on that to reach
    // exactly 2 * s.
    kyxa::simd::interleave2(left.data() + 1, right.data() + 1, d, n);
    for (std::size_t i = 0; i < 2 * n; ++i) EXPECT_EQ(d[i], s[i]);
    kyxa::simd::interleaveAdd2(left.data() + 1, right.data() + 1, d, n);
    for (std::size_t i = 0; i < 2 * n; ++i) EXPECT_EQ(d[i], 2 * s[i]);

    std::vector<float> planar(4 * n + 1, 1.0f);
    // The planes lie n floats apart, so for odd n they have different alignments.
    float* out[4] = {planar.data() + 1, planar.data() + 1 + n, planar.data() + 1 + 2 * n, planar.data() + 1 + 3 * n};
    kyxa::simd::deinterleaveAdd4(s, out, n);
    for (std::size_t i = 0; i < n; ++i)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(out[c][i], 1.0f + s[4 * i + std::size_t(c)]);
    // Runs over the sums left by the adding form, which shows that this one stores and does not
    // add.
    kyxa::simd::deinterleave4(s, out, n);
    for (std::size_t i = 0; i < n; ++i)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(out[c][i], s[4 * i + std::size_t(c)]);
  }
}

// The wide forms the processor may run keep the baseline's products and sums, each
// rounded on its own: the same bits as the scalar definition, on every count.
TEST(MixKernels, RampedAndScaledSendsGiveTheScalarBitsExactly) {
  for (std::size_t n : kCounts) {
    Buffers src(4 * n, 5), dst(4 * n, 6);
    const std::vector<float> before(dst.get(), dst.get() + 4 * n);
    const float* s = src.get();
    float* d = dst.get();
    // Compares all 4 * n floats, so a mono kernel that writes past n is caught, and then restores
    // the destination for the next kernel. A fused multiply-add rounds once where a product and a
    // sum round twice, so it could fail this exact comparison.
    const auto expectBits = [&](const char* kernel, auto expected) {
      for (std::size_t i = 0; i < 4 * n; ++i) ASSERT_EQ(d[i], expected(i)) << kernel << " " << n << " at " << i;
      std::copy(before.begin(), before.end(), d);
    };
    kyxa::simd::addScaled(s, d, n, 0.3f);
    expectBits("addScaled", [&](std::size_t i) { return i < n ? before[i] + s[i] * 0.3f : before[i]; });
    kyxa::simd::addRamped(s, d, n, 0.25f, 0.01f);
    expectBits("addRamped",
               [&](std::size_t i) { return i < n ? before[i] + s[i] * (0.25f + float(i) * 0.01f) : before[i]; });
    const float a[4] = {0.1f, -0.5f, 1, 2}, b[4] = {1, 0.5f, -1, 0};
    kyxa::simd::addScaled4(s, d, n, a);
    expectBits("addScaled4", [&](std::size_t i) { return before[i] + s[i / 4] * a[i % 4]; });
    kyxa::simd::addRamped4(s, d, n, a, b);
    expectBits("addRamped4", [&](std::size_t i) {
      // The step is divided first and multiplied by the frame afterwards. Another order can round
      // differently, which matters when bits are compared.
      const float step = (b[i % 4] - a[i % 4]) / float(n);
      return before[i] + s[i / 4] * (a[i % 4] + float(i / 4) * step);
    });
  }
}

TEST(MixKernels, ZeroGainAndZeroStepShortcuts) {
  // NaN times zero is NaN, so the destination keeps its 2 only if a zero gain skips the source
  // altogether.
  std::vector<float> src(20, std::numeric_limits<float>::quiet_NaN()), dst(20, 2.0f);
  kyxa::simd::addScaled(src.data(), dst.data(), 20, 0.0f);
  for (float v : dst) EXPECT_EQ(v, 2.0f);
  Buffers s(37, 3), ramped(37, 4);
  std::vector<float> scaled(ramped.get(), ramped.get() + 37);
  kyxa::simd::addRamped(s.get(), ramped.get(), 37, 0.3f, 0.0f);
  kyxa::simd::addScaled(s.get(), scaled.data(), 37, 0.3f);
  // A ramp with step 0 must match the constant-gain kernel bit for bit.
  for (int i = 0; i < 37; ++i) EXPECT_EQ(ramped.get()[i], scaled[std::size_t(i)]);
  float same[3] = {1, 2, 3};
  // Source and destination are the same buffer here, and gain 1 must leave it unchanged.
  kyxa::simd::copyScaled(same, same, 3, 1.0f);
  EXPECT_EQ(same[2], 3.0f);
}

TEST(MixKernels, NormalizeAnswersTheInverseLength) {
  float v[3] = {3, 0, 4};
  // The length of (3, 0, 4) is 5, so the answer is 1 / 5. A zero vector answers 0 and stays zero,
  // with no division by its length.
  EXPECT_FLOAT_EQ(kyxa::simd::normalize(v), 0.2f);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[2], 0.8f);
  float zero[3] = {0, 0, 0};
  EXPECT_EQ(kyxa::simd::normalize(zero), 0.0f);
  EXPECT_EQ(zero[0], 0.0f);
}

TEST(MixKernels, MatrixMixesAndRampsFrameByFrame) {
  // Output rows are stride floats apart and writing begins at offset 2, so output r, frame n lands
  // at r * 8 + 2 + n.
  const std::size_t frames = 5, stride = 8;
  Buffers input(4 * frames, 5);
  float matrix[16], step[16];
  for (int i = 0; i < 16; ++i) matrix[i] = float(i) * 0.1f, step[i] = 0.01f * float(i % 3);
  float start[16];
  // The ramped call advances matrix in place, so the starting gains are kept for the expected
  // sums. The plain call has to come first, while matrix still holds them.
  std::copy(matrix, matrix + 16, start);
  std::vector<float> plain(4 * stride, 0.0f), ramped(4 * stride, 0.0f);
  kyxa::simd::mixMatrix4(input.get(), plain.data(), stride, 2, frames, matrix);
  kyxa::simd::mixMatrix4Ramped(input.get(), ramped.data(), stride, 2, frames, matrix, step);
  for (std::size_t n = 0; n < frames; ++n) {
    const float* f = input.get() + 4 * n;
    for (int r = 0; r < 4; ++r) {
      float p = 0, q = 0;
      for (int c = 0; c < 4; ++c) {
        p += f[c] * start[4 * r + c];
        // Frame 0 uses the starting gain, and the step takes effect from frame 1.
        q += f[c] * (start[4 * r + c] + float(n) * step[4 * r + c]);
      }
      EXPECT_NEAR(plain[std::size_t(r) * stride + 2 + n], p, 1e-5f);
      EXPECT_NEAR(ramped[std::size_t(r) * stride + 2 + n], q, 1e-5f);
    }
  }
  EXPECT_EQ(plain[0], 0.0f);
  // After the call the matrix stands where the next block would begin: entry 1 goes from 0.1 to
  // 0.1 + 5 * 0.01 = 0.15.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(matrix[i], start[i] + float(frames) * step[i], 1e-5f);
}

}  // namespace
