/*
 * Renders a single voice at chosen positions and inspects what it leaves behind: two ear responses
 * with their delays, and reflections written into a send ring. The fixture prepares the renderer
 * and ring and binds the voice to the renderer before any render. setPosition takes effect with
 * the next render, so the tests place first and then render. The last test passes the responses on
 * to a block convolver and listens for clicks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "direct_renderer/block_convolver.h"
#include "direct_renderer/renderer_state.h"
#include "direct_renderer/send_ring.h"
#include "direct_renderer/voice_state.h"
#include "dsp/fft/fft_setup.h"

namespace {

struct Voice : ::testing::Test {
  KyxHQ::RendererState renderer;
  KyxHQ::VoiceState voice;
  KyxHQ::SendRing ring;
  std::vector<float> scratch = std::vector<float>(256), input = std::vector<float>(256, 0.5f);
  void SetUp() override {
    ASSERT_EQ(renderer.initialize(48000, 256, scratch.data(), nullptr), 0);
    renderer.room.setContextDefaults();
    ASSERT_TRUE(ring.construct(4, 48000));
    voice.bind(&renderer, nullptr);
  }
  void place(float x, float y, float z) {
    const float p[3] = {x, y, z};
    voice.setPosition(p);
  }
  // Sum of the squared taps, over the 128 that a response holds.
  double energy(const float* taps) {
    double e = 0;
    for (int t = 0; t < 128; ++t) e += double(taps[t]) * taps[t];
    return e;
  }
};

TEST_F(Voice, SourceAtTheListenerGetsEqualEarDelays) {
  place(0, 0, 0);
  voice.render(input.data(), ring, true, 0);
  // About 20.44 samples, rounded to 20. At the centre of the head neither ear is nearer, so both
  // get the same delay.
  const int expected = int(std::lround(0.093f * 0.002915452f * M_PI / 2 * 48000));
  EXPECT_EQ(voice.earDelay[0], expected);
  EXPECT_EQ(voice.earDelay[1], expected);
  place(-2, 0, 0);  // to the left: the left ear hears it first
  voice.render(input.data(), ring, true, 0);
  EXPECT_LT(voice.earDelay[0], voice.earDelay[1]);
  EXPECT_GT(energy(voice.leftResponse()), energy(voice.rightResponse()));
}

TEST_F(Voice, ASourceAheadIsRenderedFromTheFrontDirections) {
  place(0, 0, -2);
  voice.render(input.data(), ring, true, 0);
  std::vector<float> ahead(voice.leftResponse(), voice.leftResponse() + 128);
  KyxHQ::NearFieldParameters nearField;
  KyxHQ::FFTSlot slot;
  float left[128], right[128], scale;
  // Asks the manager directly for azimuth 0, elevation 0 and distance 2, with a slot of its own so
  // that the voice's state isn't involved.
  ASSERT_EQ(renderer.hrtfManager.computeResponses(0, 0, 2, nearField, &scale, slot, nullptr, left, right, false, 48000, 0.093f), 0);
  // The voice's taps are the manager's scaled by 0.4.
  for (int t = 0; t < 128; ++t) EXPECT_NEAR(ahead[std::size_t(t)], 0.4f * left[t], 1e-6f);
}

TEST_F(Voice, ZeroIntensityLeavesOneImpulseOfEqualEnergy) {
  place(1.5f, 0.3f, -1);
  voice.render(input.data(), ring, true, 0);
  const double full = energy(voice.leftResponse());
  voice.hrtfIntensity = 0;
  voice.render(input.data(), ring, true, 0);
  EXPECT_NEAR(energy(voice.leftResponse()), full, 1e-6 * full);
  // All the energy sits in tap 0, which is therefore the root of the summed squares.
  for (int t = 1; t < 128; ++t) EXPECT_EQ(voice.leftResponse()[t], 0.0f);
}

TEST_F(Voice, AttenuationModesAndReflectionCompensation) {
  voice.rangeNear = 1;
  voice.rangeFar = 20;
  place(0, 0, -2);
  voice.render(input.data(), ring, true, 0);
  const double near = energy(voice.leftResponse());
  place(0, 0, -15);
  voice.render(input.data(), ring, true, 0);
  EXPECT_NEAR(energy(voice.leftResponse()), near, 1e-3 * near);  // mode 0: the host attenuates
  // The direct sound isn't attenuated here, so the reflections are given a factor to make up for
  // what the host will do. In mode 2 the voice attenuates by itself and the factor returns to 1.
  EXPECT_GT(voice.reflectionCompensation, 1.0f);
  voice.attenuationMode = 2;
  voice.render(input.data(), ring, true, 0);
  // Less than a hundredth of the energy is less than a tenth of the amplitude.
  EXPECT_LT(energy(voice.leftResponse()), 0.01 * near);
  EXPECT_EQ(voice.reflectionCompensation, 1.0f);
}

TEST_F(Voice, WritesItsReflectionsIntoTheRingAndDropsTapsThatDoNotFit) {
  voice.setBoxReflections(true);
  place(1, 0, -2);
  voice.render(input.data(), ring, true, 0);
  // Tap 0 is the direct path, followed by the 24 reflections.
  EXPECT_EQ(voice.tapCount, 25);  // 24 rendered reflections allow third-order images
  // A reflection starts after its delay, so its block ends beyond the first 256 frames.
  EXPECT_GT(ring.fill, 256);
  EXPECT_GT(voice.maxDelay, 0);
  double sum = 0;
  for (int i = 0; i < 4 * ring.fill; ++i) sum += std::fabs(ring.data[i]);
  EXPECT_GT(sum, 0.0);
  KyxHQ::SendRing shortRing;
  ASSERT_TRUE(shortRing.construct(4, 300));  // shorter than a delay of the far images plus the block
  voice.render(input.data(), shortRing, true, 0);
  // In 300 frames a block of 256 leaves room for delays up to 44. A longer tap is left out whole,
  // so the fill is the latest end among those that fit, or 0 if none does.
  std::int32_t expectedFill = 0;
  for (int k = 1; k < voice.tapCount; ++k)
    if (voice.taps[k].delay + 256 <= 300) expectedFill = std::max(expectedFill, voice.taps[k].delay + 256);
  EXPECT_EQ(shortRing.fill, expectedFill);
}

TEST_F(Voice, AMovingSourceRendersWithoutClicks) {
  xr::audio::BlockConvolver convolver;
  convolver.initialize(256, 128, 1);
  kyxa::fft::Setup* setup = kyxa::fft::createSetup(256, 0);
  ASSERT_EQ(convolver.allocate(KyxHQ::processMemory(), setup), 0);
  // Fades over the whole block, so a change of filters is spread as widely as it can be.
  convolver.fadeLength = 256;
  // Returns the largest step between neighbouring samples at the left ear, which a click would
  // raise.
  auto run = [&](float degreesPerBlock) {
    float largest = 0, previous = 0;
    std::vector<float> block(256), left(256), right(256);
    for (int b = 0; b < 90; ++b) {
      const float azimuth = float((-90 + degreesPerBlock * b) * M_PI / 180);
      place(2 * std::sin(azimuth), 0, -2 * std::cos(azimuth));
      // The phase counts on across blocks; restarting it would put a jump into the input itself.
      for (int i = 0; i < 256; ++i) block[std::size_t(i)] = std::sin(float(2 * M_PI * 500 * (b * 256 + i) / 48000));
      voice.render(block.data(), ring, true, 0);
      convolver.setFilters(voice.leftResponse(), voice.earDelay[0], voice.rightResponse(), voice.earDelay[1], 128);
      convolver.process(block.data(), 256, 1, left.data(), right.data(), 256);
      for (int i = 0; i < 256; ++i) {
        // The first two blocks are left out, as they hold the onset and, in the second run, the
        // change from where the first one ended. previous is kept from block to block, so the
        // seams are measured too.
        if (b > 1) largest = std::max(largest, std::fabs(left[std::size_t(i)] - previous));
        previous = left[std::size_t(i)];
      }
    }
    return largest;
  };
  const float still = run(0);
  // Two degrees a block takes the source from -90 to 88, from the left past the front to the
  // right.
  const float moving = run(2);
  EXPECT_GT(still, 0.0f);
  // The still source sets the steepness of the sine itself, and movement may add no more than half
  // of that.
  EXPECT_LT(moving, 1.5f * still);
  // The convolver was allocated with this setup, so it is released before the setup is destroyed.
  convolver.release();
  kyxa::fft::destroySetup(setup);
}

}  // namespace
