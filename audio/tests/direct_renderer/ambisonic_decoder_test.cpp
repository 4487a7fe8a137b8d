/*
 * Checks ambisonic rotation matrices and the binaural decoder that uses them against independently
 * computed results. The rotation tests multiply encoded basis vectors by the matrix blocks and
 * compare them with the basis evaluated at the turned direction. The decoder tests build a
 * Decoder, push blocks through it, and compare the ear signals with a direct convolution, a second
 * decoder or a steady rendering. Order N means (N+1)² channels, so 4, 16 and 81 recur as
 * coefficient counts. Random inputs use fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "direct_renderer/ambisonic_decoder.h"
#include "direct_renderer/memory.h"
#include "direct_renderer/signal_utils.h"
#include "direct_renderer/spherical_harmonics.h"
#include "dsp/fft/fft_setup.h"

namespace {

using xr::audio::AmbisonicRotationMatrix;

TEST(AmbisonicRotation, DegreeTwoXRotationBlocks) {
  // Both tables are 5 x 5 and row-major. They differ only in the signs of entries 3 (row 0, column
  // 3) and 15 (row 3, column 0), which makes one the transpose, and so the inverse, of the other.
  const float plus[25] = {0, 0, 0, -1, 0, 0, -1, 0, 0, 0, 0, 0, -0.5f, 0, -0.8660254f, 1, 0, 0, 0, 0, 0, 0, -0.8660254f, 0, 0.5f};
  const float minus[25] = {0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -0.5f, 0, -0.8660254f, -1, 0, 0, 0, 0, 0, 0, -0.8660254f, 0, 0.5f};
  for (int i = 0; i < 25; ++i) {
    EXPECT_NEAR(xr::audio::xRotationTable(true)[i], plus[i], 1e-6f) << i;
    EXPECT_NEAR(xr::audio::xRotationTable(false)[i], minus[i], 1e-6f) << i;
  }
}

// Row-major rotation about a unit axis.
void axisRotation(const float axis[3], float angle, float m[9]) {
  // Rodrigues' formula with t = 1 − cos. The axis is not normalised here, so a non-unit axis would
  // give a matrix that is no rotation.
  const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  const float x = axis[0], y = axis[1], z = axis[2];
  const float r[9] = {t * x * x + c, t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, t * y * y + c,
                      t * y * z - s * x, t * x * z - s * y, t * y * z + s * x, t * z * z + c};
  std::copy(r, r + 9, m);
}

// Applies the block-diagonal matrix to a coefficient vector of order 8.
void apply(const AmbisonicRotationMatrix& r, const float* in, float* out) {
  for (int i = 0; i < 4; ++i) {
    out[i] = 0;
    for (int k = 0; k < 4; ++k) out[i] += r.lowBlock[4 * i + k] * in[k];
  }
  // Degree l owns 2l + 1 channels starting at l², so degree 2 is a 5 x 5 block on channels 4 to 8.
  // Degrees 0 and 1 share the 4 x 4 lowBlock handled above. The output is written while the input
  // is still being read, so the two arrays must not overlap.
  for (int l = 2; l <= 8; ++l) {
    const int n = 2 * l + 1;
    for (int i = 0; i < n; ++i) {
      out[l * l + i] = 0;
      for (int k = 0; k < n; ++k) out[l * l + i] += r.block(l)[i * n + k] * in[l * l + k];
    }
  }
}

TEST(AmbisonicRotation, RotatesTheBasisOfEveryDegree) {
  AmbisonicRotationMatrix r;
  ASSERT_TRUE(r.construct(8));
  // Both this axis and the direction d below have unit length (0.2304 + 0.36 + 0.4096 = 1), as
  // axisRotation and the basis evaluation on the sphere need.
  const float axis[3] = {0.48f, -0.6f, 0.64f};
  float m[9];
  axisRotation(axis, 0.7f, m);
  r.setFromRotation(m, 8);
  const float d[3] = {0.36f, 0.48f, -0.8f};
  // The matrix moves the field by m seen with its third axis reversed: Y(D m D d) with
  // D = diag(1, 1, −1).
  const float q[3] = {m[0] * d[0] + m[1] * d[1] - m[2] * d[2], m[3] * d[0] + m[4] * d[1] - m[5] * d[2],
                      -m[6] * d[0] - m[7] * d[1] + m[8] * d[2]};
  float y[81], rotated[81], expected[81];
  kyxa::sh::evaluate(8, d[0], d[1], d[2], y);
  kyxa::sh::evaluate(8, q[0], q[1], q[2], expected);
  apply(r, y, rotated);
  for (int i = 0; i < 81; ++i) EXPECT_NEAR(rotated[i], expected[i], 2e-4f) << i;
}

TEST(AmbisonicRotation, VerticalAxisBranches) {
  AmbisonicRotationMatrix r, z;
  ASSERT_TRUE(r.construct(3));
  ASSERT_TRUE(z.construct(3));
  // Turning about the third axis gives m8 = 1, where two of the three Euler angles describe the
  // same turn and only their sum is determined.
  const float up[3] = {0, 0, 1};
  float m[9];
  axisRotation(up, 0.4f, m);
  r.setFromRotation(m, 3);
  z.setZRotation(0.4f, 3);  // the beta = 0 branch is one turn about the vertical axis
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(r.lowBlock[i], z.lowBlock[i], 1e-6f) << i;
  for (int i = 0; i < 49; ++i) EXPECT_NEAR(r.block(3)[i], z.block(3)[i], 1e-5f) << i;
  const float side[3] = {1, 0, 0};
  axisRotation(side, float(M_PI), m);  // m8 = −1
  r.setFromRotation(m, 3);
  float y[16], rotated[81] = {}, expected[16], padded[81] = {};
  const float d[3] = {0.6f, 0, 0.8f};
  kyxa::sh::evaluate(3, d[0], d[1], d[2], y);
  std::copy(y, y + 16, padded);
  // A half turn about x maps (x, y, z) to (x, −y, −z). Reversing the third axis before and after
  // does not change that matrix, so no extra sign correction is needed in the expected direction.
  kyxa::sh::evaluate(3, d[0], -d[1], -d[2], expected);
  for (int i = 0; i < 4; ++i) {
    float v = 0;
    for (int k = 0; k < 4; ++k) v += r.lowBlock[4 * i + k] * padded[k];
    rotated[i] = v;
  }
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(rotated[i], expected[i], 1e-5f) << i;
}

// A decoder over the built-in set with its transform.
struct Decoder {
  xr::audio::AmbisonicBinauralDecoder decoder;
  kyxa::fft::Setup* setup;
  int frames;
  Decoder(const KyxHQ::HRTFDataSet& set, int order, int mode, int block) : frames(block) {
    // The transform is sized from the longer of the block and the 256-sample curves, so short
    // blocks still leave room for a whole curve.
    setup = kyxa::fft::createSetup(2 * KyxHQ::nextFFTSize(std::max(block, 256)), 0);
    // EXPECT is used because fatal gtest assertions cannot appear in a constructor. A failed
    // initialisation is reported, but the test goes on.
    EXPECT_EQ(decoder.initialize(KyxHQ::processMemory(), setup, set, order, mode, block), 0);
    // The fade is limited to the block length, so a filter change completes within the block in
    // which it starts.
    decoder.convolver()->fadeLength = std::min(block, 256);
  }
  ~Decoder() {
    // The decoder was given the transform setup at initialisation, so it is released before the
    // setup is destroyed.
    decoder.release();
    kyxa::fft::destroySetup(setup);
  }
};

const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST(AmbisonicDecoder, IdentityInstallsTheBaseSpectraAndConvolvesDirectly) {
  const KyxHQ::HRTFDataSet& set = KyxHQ::builtinHRTFDataSet();
  Decoder d(set, 1, 2, 512);
  d.decoder.setOrientation(kIdentity, set);
  // Planar layout: channel ch starts at ch * 512, and the 512 passed to process is the distance
  // between channels.
  std::vector<float> input(4 * 512, 0.0f), left(512), right(512);
  std::mt19937 random(2);
  std::uniform_real_distribution<float> u(-1, 1);
  for (int i = 0; i < 512; ++i) input[std::size_t(i)] = u(random);  // W only
  d.decoder.process(input.data(), 512, true, left.data(), right.data(), 512);
  auto* c = d.decoder.convolver();
  // The spectra are compared for exact equality: an identity orientation must install the base
  // spectra unchanged, without rounding from a rotation.
  const std::size_t n = std::size_t(c->fftSize / 2);
  for (int ear = 0; ear < 2; ++ear)
    for (int ch = 0; ch < 4; ++ch)
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(c->spectraA.at(ear, ch, 0)[i], c->baseSpectra.at(ear, ch)[i]);
  for (int i = 0; i < 512; ++i) {
    double expected = 0;
    // The first 256 values of shData are the left ear's curve for channel 0. The bound t <= i
    // treats input before the block as silence, so sample 10 sums only t = 0 to 10. No fade is
    // expected on the first filter.
    for (int t = 0; t < 256 && t <= i; ++t) expected += double(set.shData[t]) * input[std::size_t(i - t)];
    ASSERT_NEAR(left[std::size_t(i)], expected, 2e-4) << i;
  }
}

TEST(AmbisonicDecoder, MonoModeIsHalfOfW) {
  const KyxHQ::HRTFDataSet& set = KyxHQ::builtinHRTFDataSet();
  Decoder d(set, 1, 2, 256);
  std::vector<float> input(4 * 256), left(256), right(256);
  for (int i = 0; i < 1024; ++i) input[std::size_t(i)] = float(i % 7) - 3;
  // Mode −2 skips the binaural filters, while the other tests pass −1 to get the full decode.
  // Samples are interleaved with a step of 4, so W of frame i is input[4 * i]. Frame 1 reads 4 % 7
  // − 3 = 1 and must give exactly 0.5.
  xr::audio::renderAmbisonicStream(d.decoder, -2, input.data(), 4, false, left.data(), right.data(), 256, kIdentity, set);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(left[std::size_t(i)], 0.5f * input[std::size_t(4 * i)]);
    EXPECT_EQ(right[std::size_t(i)], left[std::size_t(i)]);
  }
}

TEST(AmbisonicDecoder, ChannelModesOneAndTwoRenderAlike) {
  const KyxHQ::HRTFDataSet& set = KyxHQ::builtinHRTFDataSet();
  Decoder one(set, 1, 1, 256), two(set, 1, 2, 256);
  const float turn[9] = {0.8f, 0, 0.6f, 0, 1, 0, -0.6f, 0, 0.8f};
  std::mt19937 random(4);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<float> wxyz(4 * 256), acn(4 * 256), l1(256), r1(256), l2(256), r2(256);
  for (int block = 0; block < 3; ++block) {
    for (int i = 0; i < 256; ++i) {
      const float w = u(random), x = u(random), y = u(random), z = u(random);
      // Mode 2 takes the channels as W, Y, Z, X with W larger by √2, while mode 1 takes W, X, Y,
      // Z. The same four draws feed both, so any difference in output comes from the channel
      // conversion.
      const float a[4] = {w, x, y, z}, b[4] = {w * 1.4142135f, y, z, x};
      std::copy(a, a + 4, &wxyz[std::size_t(4 * i)]);
      std::copy(b, b + 4, &acn[std::size_t(4 * i)]);
    }
    xr::audio::renderAmbisonicStream(one.decoder, -1, wxyz.data(), 4, false, l1.data(), r1.data(), 256, turn, set);
    xr::audio::renderAmbisonicStream(two.decoder, -1, acn.data(), 4, false, l2.data(), r2.data(), 256, turn, set);
    for (int i = 0; i < 256; ++i) {
      ASSERT_NEAR(l1[std::size_t(i)], l2[std::size_t(i)], 1e-4f) << block << " " << i;
      ASSERT_NEAR(r1[std::size_t(i)], r2[std::size_t(i)], 1e-4f) << block << " " << i;
    }
  }
}

TEST(AmbisonicDecoder, AnOrderEightStreamOnAFirstOrderSetDecodesItsFirstOrderPart) {
  KyxHQ::HRTFDataSet firstOrder = KyxHQ::builtinHRTFDataSet();
  // The first four curves of each ear, as an order-1 set.
  std::vector<float> curves(2 * 4 * 256);
  // Each ear holds 81 curves of 256 samples in the source, so the right ear starts at 20736. In
  // the packed copy it starts at 1024.
  for (int ear = 0; ear < 2; ++ear)
    std::copy(firstOrder.shData + ear * 81 * 256, firstOrder.shData + ear * 81 * 256 + 4 * 256, curves.begin() + ear * 4 * 256);
  firstOrder.shOrder = 1;
  firstOrder.shData = curves.data();
  // The curves vector is declared before the decoders, so it outlives them on leaving the test.
  Decoder full(firstOrder, 8, 2, 256), first(firstOrder, 1, 2, 256);
  std::mt19937 random(5);
  std::uniform_real_distribution<float> u(-1, 1);
  std::vector<float> input(81 * 256), low(4 * 256), l8(256), r8(256), l1(256), r1(256);
  for (float& v : input) v = u(random);
  // Because the input is planar, its first 1024 samples are exactly the first four channels. The
  // other 77 also carry noise, which must not reach the output.
  std::copy(input.begin(), input.begin() + 4 * 256, low.begin());
  xr::audio::renderAmbisonicStream(full.decoder, -1, input.data(), 256, true, l8.data(), r8.data(), 256, kIdentity, firstOrder);
  xr::audio::renderAmbisonicStream(first.decoder, -1, low.data(), 256, true, l1.data(), r1.data(), 256, kIdentity, firstOrder);
  for (int i = 0; i < 256; ++i) ASSERT_NEAR(l8[std::size_t(i)], l1[std::size_t(i)], 1e-4f) << i;
}

TEST(AmbisonicDecoder, TurningTheListenerCrossfadesWithoutJumps) {
  const KyxHQ::HRTFDataSet& set = KyxHQ::builtinHRTFDataSet();
  auto run = [&](float radiansPerBlock) {
    Decoder d(set, 3, 2, 256);
    std::vector<float> input(16 * 256), left(256), right(256);
    float largest = 0, previous = 0;
    const float direction[3] = {-1, 0, 0};
    float c[16];
    kyxa::sh::encodeDirection(3, direction, c);
    for (int block = 0; block < 40; ++block) {
      for (int i = 0; i < 256; ++i) {
        // The phase counts samples across blocks, so the tone itself has no break at a block
        // boundary. At 300 Hz its largest step between samples is about 0.039 of its amplitude.
        const float s = std::sin(float(2 * M_PI * 300 * (block * 256 + i) / 48000));
        for (int ch = 0; ch < 16; ++ch) input[std::size_t(ch * 256 + i)] = s * c[ch];
      }
      const float a = radiansPerBlock * float(block);
      const float turn[9] = {std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)};
      xr::audio::renderAmbisonicStream(d.decoder, -1, input.data(), 256, true, left.data(), right.data(), 256, turn, set);
      for (int i = 0; i < 256; ++i) {
        // The first two blocks are left out so that the onset does not count. The previous sample
        // is still tracked through them, so the steps across later block boundaries are measured
        // too.
        if (block > 1) largest = std::max(largest, std::fabs(left[std::size_t(i)] - previous));
        previous = left[std::size_t(i)];
      }
    }
    return largest;
  };
  const float still = run(0), turning = run(0.05f);
  EXPECT_GT(still, 0.0f);
  // The steady run sets the scale. Changing the filter every block may raise the largest sample
  // step by less than half, whereas a hard switch would show up as a larger jump.
  EXPECT_LT(turning, 1.5f * still);
}

}  // namespace
