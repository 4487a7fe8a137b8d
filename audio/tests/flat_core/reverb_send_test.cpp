// The late-reverb send seen from inside the context: a voice whose delay moves
// crossfades between the old and the new delay, and turning the reverb on again
// silences it without drawing it anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "QuenbyXRAudio.h"
#include "flat_api/flat_context.h"

namespace {

constexpr int kSendBlock = 256;

class ReverbSend : public ::testing::Test {
 protected:
  void SetUp() override {
    const kyxAudioFlatConfiguration configuration{20, 1, 48000, kSendBlock, 0};
    ASSERT_EQ(kyxAudio_CreateContext(&context, &configuration), 0);
    ASSERT_EQ(kyxAudio_Enable(context, 3, 1), 0);
  }
  void TearDown() override { kyxAudio_DestroyContext(context); }
  // One block of voice 0 and the reverb block; answers what the reverb read.
  std::vector<float> block(const float* input) {
    uint32_t status = 0;
    EXPECT_EQ(kyxAudio_SpatializeMonoSourceLR(context, 0, &status, left.data(), right.data(), input), 0);
    EXPECT_EQ(kyxAudio_ProcessSharedReverbAmbi(context, &status, field.data()), 0);
    return {context->reverbInput.data(), context->reverbInput.data() + kSendBlock};
  }
  kyxAudioFlatContext* context = nullptr;
  std::vector<float> left = std::vector<float>(kSendBlock), right = std::vector<float>(kSendBlock),
                     field = std::vector<float>(4 * kSendBlock);
};

float largestStep(const std::vector<float>& x, std::size_t from, std::size_t to) {
  float step = 0;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i) step = std::max(step, std::fabs(x[i] - x[i - 1]));
  return step;
}

// A 110 Hz tone on an absolute-delay voice that moves from 10 m to 12 m (the block
// where the delay moves starts away from a zero of the tone): the reverb input's
// delay grows by 280 frames without a step larger than the steady tone's.
TEST_F(ReverbSend, ADelayChangeCrossfadesWithoutAStep) {
  ASSERT_EQ(kyxAudio_SetAudioSourceFlags(context, 0, 0x80 | 0x20), 0);  // absolute delays, long fade
  ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 0, 0, -10), 0);
  std::vector<float> heard, tone(kSendBlock);
  for (int b = 0; b < 60; ++b) {
    if (b == 30) {
      ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 0, 0, -12), 0);
    }
    for (int i = 0; i < kSendBlock; ++i)
      tone[std::size_t(i)] = std::sin(2 * float(M_PI) * 110 * float(b * kSendBlock + i) / 48000);
    const std::vector<float> in = block(tone.data());
    heard.insert(heard.end(), in.begin(), in.end());
  }
  const std::size_t change = 30 * kSendBlock;
  const float steady = largestStep(heard, 10 * kSendBlock, change);
  ASSERT_GT(steady, 0.0f);
  EXPECT_LE(largestStep(heard, change, heard.size()), 1.25f * steady);
  EXPECT_EQ(context->voiceRenderers[0]->reverbDelay, int(std::lround(12 / 343.0 * 48000)) - 960);
}

// Initialisation sizes the lines before any block, drawn from the context's generator
// as created, so that every context created alike sounds alike.
TEST_F(ReverbSend, InitialisationSizesTheLinesFromTheContextsGenerator) {
  const KyxHQ::SharedReverb& reverb = context->sharedReverb;
  ASSERT_TRUE(reverb.linesSized());
  EXPECT_FALSE(reverb.configured());
  KyxHQ::SharedReverb alike;
  kyxa::Random generator = KyxHQ::SharedReverb::initialGenerator();
  ASSERT_TRUE(alike.sizeLines(48000, generator));
  for (int u = 0; u < 4; ++u) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(reverb.unit(u).diffusers[i].length, alike.unit(u).diffusers[i].length);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(reverb.unit(u).loops[i].comb.length, alike.unit(u).loops[i].comb.length);
      EXPECT_EQ(reverb.unit(u).loops[i].allpass.length, alike.unit(u).loops[i].allpass.length);
    }
  }
}

TEST_F(ReverbSend, TurningTheReverbOnAgainKeepsItsLinesAndSilencesThem) {
  ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 1, 0, -2), 0);
  const std::vector<float> steady(kSendBlock, 0.5f);
  for (int b = 0; b < 20; ++b) block(steady.data());
  const KyxHQ::SharedReverb& reverb = context->sharedReverb;
  ASSERT_TRUE(reverb.configured());
  auto lineLengths = [&] {
    std::vector<std::uint32_t> all;
    for (int u = 0; u < 4; ++u) {
      for (const auto& d : reverb.unit(u).diffusers) all.push_back(d.length);
      for (const auto& l : reverb.unit(u).loops) all.push_back(l.comb.length), all.push_back(l.allpass.length);
    }
    return all;
  };
  const std::vector<std::uint32_t> lengths = lineLengths();
  const std::vector<float> matrix(reverb.currentMatrix(0), reverb.currentMatrix(0) + 16);

  ASSERT_EQ(kyxAudio_Enable(context, 3, 0), 0);
  ASSERT_EQ(kyxAudio_Enable(context, 3, 1), 0);
  EXPECT_TRUE(reverb.configured());
  EXPECT_EQ(lineLengths(), lengths);
  EXPECT_EQ(std::vector<float>(reverb.currentMatrix(0), reverb.currentMatrix(0) + 16), matrix);
  for (int u = 0; u < 4; ++u)
    for (const auto& loop : reverb.unit(u).loops)
      for (const KyxHQ::ReverbDelayLine* line : {&loop.comb, &loop.allpass})
        for (std::uint32_t i = 0; i < 4 * line->length; ++i) ASSERT_EQ(line->data.data()[i], 0.0f);
  EXPECT_EQ(context->reverbSendRing.fill, 0);
  block(steady.data());
  EXPECT_EQ(lineLengths(), lengths);
}

}  // namespace
