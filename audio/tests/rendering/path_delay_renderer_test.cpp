/*
 * Drives a path delay renderer block by block at a low sample rate and checks its output samples,
 * tap state and slot bookkeeping. A test first announces paths with a stamped update and then
 * renders blocks, since delays, gains and fades advance only with rendered frames. A path that a
 * later stamp does not repeat fades out over the following blocks and then gives up its slot. The
 * expected waveforms come from running the same filter bank outside the renderer and shifting its
 * summed bands by the delay.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/frequency_bands.h"
#include "rendering/paths/path_delay_renderer.h"
#include "support/allocation_hooks.h"

namespace {

// At 1000 frames per second one frame is 1 ms, so a delay in seconds times 1000 is its length in
// frames.
constexpr float kRate = 1000.0f;
constexpr std::uint64_t kBlock = 100;  // 0.1 s

// One ring channel, `outputs` output channels, a second of delay.
struct Renderer {
  kyxa::PathDelayRenderer paths;
  kyxa::CrossoverFilterBank bank;
  kyxa::SampleBuffer input, output;
  explicit Renderer(std::uint64_t outputs, float maxRate = 0.1f, float fade = 0.25f) {
    kyxa::MultiTapDelay::Config config;
    config.channels = 1;
    config.rows = outputs;
    config.sampleRate = kRate;
    config.maxDelay = 1.0f;
    config.maxRate = maxRate;
    // The last two arguments are the fade-out time of stale paths and the gain ramp time, 0.2 s.
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    EXPECT_TRUE(paths.configure(config, fade, 0.2f));
    bank.design(kyxa::FrequencyBands(4, 40.0f, 400.0f), kRate);
    input.resize(1, kBlock);
    output.resize(outputs, kBlock);
  }
  // One block of the signal f(frame index) written and rendered.
  template <class Signal>
  void block(std::uint64_t first, Signal signal) {
    // The renderer is never told the frame index, so callers pass consecutive multiples of kBlock
    // to keep the signal continuous across blocks.
    for (std::uint64_t i = 0; i < kBlock; ++i) input.channel(0)[i] = signal(first + i);
    output.zero();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(paths.process(bank, input, output, kBlock));
  }
  // A path whose four directional values equal its energy: unit gains in channels 0 to 3.
  void unitPath(std::uint32_t key, float delay, std::uint32_t stamp, bool snap) {
    // Static because the path holds only a pointer to these values.
    static const float accumulator[20] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const kyxa::PathDelayRenderer::EarlyPath path{key, accumulator, delay, 1.0f};
    // Each call announces a single path, so paths meant to live side by side are sent in separate
    // calls with the same stamp.
    paths.updateEarlyPaths({stamp, 1.0f, snap, 0.0f, 0.0f}, &path, 1);
  }
};

// The summed bands' impulse response at frame t. The filter starts from a fresh state and runs
// over t + 1 frames on each call; the output holds four band values per frame, so frame t begins
// at 4 * t.
float bandSum(const kyxa::CrossoverFilterBank& bank, std::uint64_t t) {
  kyxa::CrossoverState state;
  std::vector<float> impulse(t + 1, 0.0f), bands(4 * (t + 1));
  impulse[0] = 1.0f;
  state.process(bank, impulse.data(), bands.data(), t + 1);
  const float* f = bands.data() + 4 * t;
  return f[0] + f[1] + f[2] + f[3];
}

TEST(PathDelayRenderer, ASnappedPathPlaysTheBandSplitSignalAtItsDelayInEveryChannel) {
  Renderer r(6);
  r.unitPath(7, 0.025f, 1, true);  // 25 frames
  r.block(0, [](std::uint64_t i) { return i == 0 ? 1.0f : 0.0f; });
  for (std::uint64_t t = 0; t < 25; ++t) ASSERT_EQ(r.output.channel(0)[t], 0.0f) << t;
  for (std::uint64_t t = 25; t < 60; ++t) {
    ASSERT_NEAR(r.output.channel(0)[t], bandSum(r.bank, t - 25), 1e-5f) << t;
    for (std::uint64_t o = 1; o < 4; ++o) ASSERT_EQ(r.output.channel(o)[t], r.output.channel(0)[t]);
    ASSERT_EQ(r.output.channel(4)[t], 0.0f);  // early paths reach four channels
  }
  EXPECT_EQ(r.paths.activePaths(), 1u);
}

// A fixed fractional delay reads half-way between two frames, also where the read
// crosses the ring's end and interpolates towards its first frame.
TEST(PathDelayRenderer, AFixedFractionalDelayInterpolatesAcrossTheRingsEnd) {
  Renderer r(1);
  constexpr std::uint64_t kBlocks = 30;
  ASSERT_LT(r.paths.ringLength(), kBlocks * kBlock - 100);  // the reads wrap at least once
  auto signal = [](std::uint64_t i) { return std::sin(0.37f * float(i)) + 0.5f * std::sin(0.011f * float(i)); };
  std::vector<float> in(kBlocks * kBlock), bands(4 * in.size());
  for (std::uint64_t i = 0; i < in.size(); ++i) in[i] = signal(i);
  kyxa::CrossoverState state;
  // Filtered in one run, while the renderer gets blocks of 100 frames: the two agree only if its
  // filter state carries over from block to block.
  state.process(r.bank, in.data(), bands.data(), in.size());
  auto bandSumAt = [&](std::uint64_t i) { return bands[4 * i] + bands[4 * i + 1] + bands[4 * i + 2] + bands[4 * i + 3]; };

  r.unitPath(2, 0.0255f, 1, true);  // 25.5 frames
  for (std::uint64_t b = 0; b < kBlocks; ++b) {
    r.block(b * kBlock, signal);
    for (std::uint64_t t = 0; t < kBlock; ++t) {
      const std::uint64_t n = b * kBlock + t;
      // Output frame n reads position n - 25.5, the mean of frames n - 26 and n - 25. At n = 25
      // that is -0.5, half-way between silence and frame 0, hence half of frame 0. The split at 26
      // also keeps the unsigned n - 26 from wrapping.
      const float expected = n < 26 ? (n == 25 ? 0.5f * bandSumAt(0) : 0.0f)
                                    : 0.5f * (bandSumAt(n - 26) + bandSumAt(n - 25));
      ASSERT_NEAR(r.output.channel(0)[t], expected, 1e-4f) << n;
    }
  }
}

TEST(PathDelayRenderer, AMovingDelayGlidesAtTheRateLimit) {
  Renderer r(1);
  r.unitPath(3, 0.0f, 1, true);
  // The same key and stamp, so this moves the target of the tap set up above instead of adding a
  // path.
  r.unitPath(3, 0.5f, 1, false);  // target far away: the limit holds
  r.block(0, [](std::uint64_t i) { return std::sin(0.3f * float(i)); });
  const auto* tap = r.paths.findTap(3);
  ASSERT_NE(tap, nullptr);
  // 0.1 s/s over a block of 0.1 s moves the delay by 0.01 s; the 0.5 s target would take 50
  // blocks.
  EXPECT_NEAR(tap->currentDelay, 0.1f * 0.1f, 1e-6f);
  r.block(kBlock, [](std::uint64_t i) { return std::sin(0.3f * float(i)); });
  EXPECT_NEAR(tap->currentDelay, 0.02f, 1e-6f);
}

// An own rate of 1 s/s or more would stop or reverse the read point; it is kept
// just below 1 s/s and the read stays inside the ring.
TEST(PathDelayRenderer, OwnRatesAtOrAboveOneSecondPerSecondKeepTheReadMovingForward) {
  for (float rate : {1.0f, 3.0f}) {
    Renderer r(1);
    // The first eight values are 1; the other sixty are zero-initialised.
    const float entry[17 * 4] = {1, 1, 1, 1, 1, 1, 1, 1};
    r.paths.updateDiffusePath({1, 1.0f, true, 0.0f, 0.0f}, entry, 1);
    r.paths.updateDiffusePath({1, 1.0f, true, 0.9f, rate}, entry, 1);
    r.block(0, [](std::uint64_t i) { return std::sin(0.2f * float(i)); });
    const auto* tap = r.paths.findTap(kyxa::PathDelayRenderer::kDiffuseKey);
    ASSERT_NE(tap, nullptr);
    // The configured limit of 0.1 s/s would allow only 0.01 s in this block, and an uncapped rate
    // of 3 would allow 0.3 s. A result just under 0.1 s shows that the update's own rate replaces
    // the limit and is itself held just below 1 s/s.
    EXPECT_GT(tap->currentDelay, 0.09f);
    EXPECT_LT(tap->currentDelay, 0.1f);
    for (std::uint64_t t = 0; t < kBlock; ++t) ASSERT_TRUE(std::isfinite(r.output.channel(0)[t]));
  }
}

TEST(PathDelayRenderer, AStalePathFadesOutAndIsRetiredWhileARefreshedOneKeepsItsSlot) {
  Renderer r(1);
  auto tone = [](std::uint64_t i) { return std::sin(0.5f * float(i)); };
  r.unitPath(5, 0.0f, 1, true);
  r.unitPath(9, 0.0f, 1, true);
  r.block(0, tone);
  const std::uint32_t slot9 = r.paths.findTap(9)->slot;
  r.unitPath(5, 0.0f, 2, true);  // path 9 is not refreshed
  r.block(kBlock, tone);         // fading starts: 0.25 s
  // One block covers 0.1 s of the 0.25 s fade, so the tap still exists here and can be looked up.
  EXPECT_TRUE(r.paths.findTap(9)->flags & kyxa::PathDelayRenderer::kFading);
  r.unitPath(5, 0.0f, 3, true);
  r.unitPath(9, 0.0f, 3, true);  // refreshed during the fade
  r.block(2 * kBlock, tone);
  ASSERT_NE(r.paths.findTap(9), nullptr);
  // The refresh revives the fading tap in place; a retired and newly made one could have landed in
  // another slot.
  EXPECT_EQ(r.paths.findTap(9)->slot, slot9);

  r.unitPath(9, 0.0f, 4, true);  // now path 5 goes stale
  // Four blocks are 0.4 s, longer than the 0.25 s fade, so path 5 is retired within them.
  for (int b = 0; b < 4; ++b) r.block((3 + b) * kBlock, tone);
  EXPECT_EQ(r.paths.findTap(5), nullptr);
  EXPECT_EQ(r.paths.activePaths(), 1u);
}

TEST(PathDelayRenderer, TheLastSlotRetiredLowersTheHighWaterMark) {
  Renderer r(1);
  r.unitPath(5, 0.0f, 1, true);
  r.unitPath(9, 0.0f, 1, true);
  // Slots are taken by the update itself, before any block is rendered.
  EXPECT_EQ(r.paths.slotHighWater(), 2u);
  r.unitPath(5, 0.0f, 2, true);
  // Silent input is enough: the fade runs on rendered time, not on signal level.
  for (int b = 0; b < 4; ++b) r.block(b * kBlock, [](std::uint64_t) { return 0.0f; });
  EXPECT_EQ(r.paths.findTap(9), nullptr);
  EXPECT_EQ(r.paths.slotHighWater(), 1u);
}

TEST(PathDelayRenderer, RampedGainsGlideOverTheRampTime) {
  Renderer r(1);
  // Without snap a new path starts at zero gain, so one block of 0.1 s brings it half-way, to 0.5,
  // and the second to 1.
  r.unitPath(4, 0.0f, 1, false);  // from zero to unit gains over 0.2 s
  r.block(0, [](std::uint64_t) { return 1.0f; });
  EXPECT_NEAR(r.paths.gains(0, r.paths.findTap(4)->slot)[0], 0.5f, 1e-5f);
  r.block(kBlock, [](std::uint64_t) { return 1.0f; });
  EXPECT_NEAR(r.paths.gains(0, r.paths.findTap(4)->slot)[0], 1.0f, 1e-5f);
}

TEST(PathDelayRenderer, BlocksAfterWarmUpAllocateNothing) {
  Renderer r(4);
  r.unitPath(5, 0.01f, 1, true);
  r.block(0, [](std::uint64_t i) { return float(i % 7); });
  // Starts after the first update and block, whose allocations are the warm-up. The later update,
  // which sets a new delay without snapping, falls under the limit as well as the blocks.
  LimitedAllocations none(0);
  r.block(kBlock, [](std::uint64_t i) { return float(i % 7); });
  r.unitPath(5, 0.02f, 2, false);
  r.block(2 * kBlock, [](std::uint64_t i) { return float(i % 7); });
  EXPECT_EQ(LimitedAllocations::made(), 0u);
}

}  // namespace
