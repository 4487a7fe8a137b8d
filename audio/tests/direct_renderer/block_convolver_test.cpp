/*
 * Compares BlockConvolver with a plain time-domain convolution of the same noise. A Rig owns one
 * convolver and its transform, feeds it block by block and collects both ears in continuous
 * vectors, so output sample n lines up with sample n of the reference. The tests cover steady
 * filters, filter and delay changes, fading in and out, and reset. A filter set before the first
 * block applies at full gain from the first sample unless a transition is requested.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "direct_renderer/block_convolver.h"
#include "dsp/fft/fft_setup.h"
#include "../support/test_signals.h"

namespace {

using xr::audio::BlockConvolver;

// y[n] = sum_k h[k] x[n − delay − k].
std::vector<double> direct(const std::vector<float>& x, const std::vector<float>& h, int delay) {
  std::vector<double> y(x.size(), 0.0);
  for (std::size_t n = 0; n < x.size(); ++n)
    for (std::size_t k = 0; k < h.size(); ++k) {
      // The indices are converted to signed values before subtracting, because an unsigned result
      // would wrap. With n = 3 and delay = 5 the index is negative and the term is skipped, so
      // input before the start counts as silence.
      const long i = long(n) - delay - long(k);
      if (i >= 0) y[n] += double(h[k]) * double(x[std::size_t(i)]);
    }
  return y;
}

// A convolver with its transform, rendering a signal block by block.
struct Rig {
  BlockConvolver convolver;
  kyxa::fft::Setup* setup = nullptr;
  int block;
  std::vector<float> left, right;

  Rig(int blockLength, int filterLength) : block(blockLength) {
    // The order matters: initialize determines fftSize, the transform is created with that size,
    // and allocate then needs the transform.
    convolver.initialize(blockLength, filterLength, 1);
    setup = kyxa::fft::createSetup(convolver.fftSize, 0);
    EXPECT_NE(setup, nullptr);
    EXPECT_EQ(convolver.allocate(KyxHQ::processMemory(), setup), 0);
  }
  ~Rig() {
    convolver.release();
    kyxa::fft::destroySetup(setup);
  }
  // Reads exactly one block from x and appends one block per ear.
  void run(const float* x) {
    std::vector<float> l(static_cast<std::size_t>(block)), r(static_cast<std::size_t>(block));
    convolver.process(x, std::uint64_t(block), 1, l.data(), r.data(), block);
    left.insert(left.end(), l.begin(), l.end());
    right.insert(right.end(), r.begin(), r.end());
  }
};

TEST(BlockConvolver, IsSilentWithoutAFilter) {
  Rig rig(256, 128);
  auto x = noise(512, 1);
  rig.run(x.data());
  rig.run(x.data() + 256);
  for (float v : rig.left) EXPECT_EQ(v, 0.0f);
  for (float v : rig.right) EXPECT_EQ(v, 0.0f);
}

struct SteadyCase {
  // The value filterLength is the length the convolver is set up for, and taps is the length of
  // the filter actually installed. A case may use fewer taps, such as 100 of 128.
  int block, filterLength, taps, leftDelay, rightDelay;
};

class SteadyFilter : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyFilter, EqualsDirectConvolutionWithEachEarDelayed) {
  const SteadyCase c = GetParam();
  Rig rig(c.block, c.filterLength);
  auto hl = noise(std::size_t(c.taps), 2), hr = noise(std::size_t(c.taps), 3);
  auto x = noise(std::size_t(c.block) * 6, 4);
  rig.convolver.setFilters(hl.data(), c.leftDelay, hr.data(), c.rightDelay, c.taps);
  // Six consecutive blocks make filter tails and delays cross block boundaries, so lost history
  // would show from the second block on.
  for (int b = 0; b < 6; ++b) rig.run(x.data() + b * c.block);
  auto yl = direct(x, hl, c.leftDelay), yr = direct(x, hr, c.rightDelay);
  for (std::size_t n = 0; n < x.size(); ++n) {
    ASSERT_NEAR(rig.left[n], yl[n], 2e-4) << n;
    ASSERT_NEAR(rig.right[n], yr[n], 2e-4) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, SteadyFilter,
                         ::testing::Values(SteadyCase{256, 128, 128, 5, 37},  // fast path, two hops
                                           SteadyCase{128, 128, 128, 64, 0},  // a delay of half the block
                                           SteadyCase{200, 128, 100, 64, 3},  // a short last hop
                                           SteadyCase{192, 128, 128, 17, 64}, // delays inside 192-tap filters
                                           SteadyCase{128, 300, 300, 0, 0})); // three partitions

// The block in which a filter changes is the crossfade of the two renderings.
TEST(BlockConvolver, CrossfadesFilterAndDelayChangesInsideOneBlock) {
  const int block = 512, fade = 256;
  Rig rig(block, 128);
  rig.convolver.fadeLength = fade;
  auto ha = noise(128, 5), hb = noise(128, 6);
  auto x = noise(block * 4, 7);
  const int delayA = 10, delayB = 40;
  // With no earlier filter to fade from, this one acts at once. The last loop of the test checks
  // that over the whole first block.
  rig.convolver.setFilters(ha.data(), delayA, ha.data(), delayA, 128);
  rig.run(x.data());
  rig.convolver.setFilters(hb.data(), delayA, ha.data(), delayB, 128);  // left: taps, right: delay
  rig.run(x.data() + block);
  rig.run(x.data() + 2 * block);
  auto oldLeft = direct(x, ha, delayA), newLeft = direct(x, hb, delayA);
  auto oldRight = direct(x, ha, delayA), newRight = direct(x, ha, delayB);
  // Covers the block with the change and the one after it. Both references are convolved over the
  // entire input, so the new filter must also respond to samples that came before the change.
  for (int i = 0; i < 2 * block; ++i) {
    const std::size_t n = std::size_t(block + i);
    // The weight rises linearly from 0: at i = 128 it is 0.5, and from i = 256 only the new filter
    // is heard.
    const double g = i < fade ? double(i) / fade : 1.0;
    ASSERT_NEAR(rig.left[n], (1 - g) * oldLeft[n] + g * newLeft[n], 2e-4) << i;
    ASSERT_NEAR(rig.right[n], (1 - g) * oldRight[n] + g * newRight[n], 2e-4) << i;
  }
  for (int i = 0; i < block; ++i) ASSERT_NEAR(rig.left[std::size_t(i)], oldLeft[std::size_t(i)], 2e-4);
}

TEST(BlockConvolver, TransitionFadesInTheFirstFilterAndOutTheLast) {
  const int block = 256, fade = 64;
  for (bool fast : {true, false}) {
    // Block lengths 256 and 192 take the convolver through its fast and its general path with the
    // same filter.
    Rig rig(fast ? block : 192, 128);
    const int b = rig.block;
    rig.convolver.fadeLength = fade;
    auto h = noise(128, 8);
    auto x = noise(std::size_t(b) * 3, 9);
    rig.convolver.setFilters(h.data(), 0, h.data(), 0, 128);
    rig.convolver.transition = true;
    rig.run(x.data());
    rig.run(x.data() + b);
    // The flag acts for one block only, since the second block is expected at full gain. Raised
    // again with no new filter, it fades the current one out: 16 samples into the third block the
    // gain is 1 − 16/64 = 0.75, and from sample 64 it is 0.
    rig.convolver.transition = true;
    rig.run(x.data() + 2 * b);
    auto y = direct(x, h, 0);
    for (int i = 0; i < 3 * b; ++i) {
      double g = 1;
      if (i < b) g = i < fade ? double(i) / fade : 1.0;
      if (i >= 2 * b) g = i - 2 * b < fade ? 1 - double(i - 2 * b) / fade : 0.0;
      ASSERT_NEAR(rig.left[std::size_t(i)], g * y[std::size_t(i)], 2e-4) << fast << " " << i;
    }
  }
}

TEST(BlockConvolver, ResetReturnsToSilence) {
  Rig rig(256, 128);
  auto h = noise(128, 10);
  auto x = noise(512, 11);
  rig.convolver.setFilters(h.data(), 3, h.data(), 4, 128);
  rig.run(x.data());
  rig.convolver.reset();
  // Without the reset, the 128-tap filter would go on sounding here, both for the new input and
  // for the tail of the first block.
  rig.run(x.data() + 256);
  for (int i = 256; i < 512; ++i) EXPECT_EQ(rig.left[std::size_t(i)], 0.0f);
}

}  // namespace
