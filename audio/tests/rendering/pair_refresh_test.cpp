/*
 * Checks how a render pair takes up a source and how it changes its rendering route, by calling
 * the two refresh functions directly and reading the pair's state. Pairs are created through the
 * fixture's context, and no audio is rendered. Each test is one sequence on the same pairs, so
 * every step depends on the gains, entries and modes left by the step before.
 */
#include "rendering/pair_refresh.h"

#include "render_fixture.h"

namespace rendering_test {
namespace {

using PairRefresh = RenderFixture;

TEST_F(PairRefresh, NewSourcesStartAtFullGainUnlessAnotherPairHearsThem) {
  kyxAudioListener_* listener = addListener();
  kyxAudioSource2_* source = addSource();
  kyxa::ListenerRenderState& listenerState = state(listener);
  kyxa::RenderPair& first = *listenerState.pairs.slot(context.createRenderPair(listenerState, 0));
  kyxa::RenderPair& second = *listenerState.pairs.slot(context.createRenderPair(listenerState, 0));
  std::vector<float> samples(kFrames, 1.0f);
  write(source, samples);
  ASSERT_TRUE(kyxa::refreshPairSource(first, state(source), 0.5f, 7));
  ASSERT_EQ(first.entries.size(), 1u);
  EXPECT_EQ(first.entries[0].gain.current, 0.5f);  // no fade-in
  EXPECT_EQ(first.entries[0].lastUpdate, 7u);
  EXPECT_EQ(first.entries[0].expectedBlock, 1u);  // from the newest block on
  ASSERT_TRUE(kyxa::refreshPairSource(second, state(source), 0.5f, 7));
  // The first pair already references this source, so the second starts at zero and ramps to 0.5
  // instead of jumping in.
  EXPECT_EQ(second.entries[0].gain.current, 0.0f);  // fades in
  EXPECT_EQ(state(source).pairReferences, 2u);

  ASSERT_TRUE(kyxa::refreshPairSource(first, state(source), 0.25f, 8));  // found again by generation
  EXPECT_EQ(first.entries.size(), 1u);
  EXPECT_EQ(first.entries[0].gain.target, 0.25f);
  EXPECT_EQ(first.entries[0].lastUpdate, 8u);
  // The reset changes the generation that entries are matched by. The old entry stays in the list
  // beside the new one, hence two.
  ASSERT_TRUE(context.resetSource(source));
  ASSERT_TRUE(kyxa::refreshPairSource(first, state(source), 0.25f, 9));  // a new generation: a new entry
  EXPECT_EQ(first.entries.size(), 2u);
}

TEST_F(PairRefresh, ModeSwitchesCrossFadeTheRoutes) {
  kyxa::ListenerRenderState& listenerState = state(addListener());
  kyxa::RenderPair& pair = *listenerState.pairs.slot(context.createRenderPair(listenerState, kyxa::kModeParametric));
  const kyxa::RenderFadeTimes& fades = context.fadeTimes();
  EXPECT_TRUE(kyxa::switchRenderMode(pair, kyxa::kModeConvolution | kyxa::kModeDirectConvolution, fades));
  EXPECT_EQ(pair.modeChanged, 1u);
  EXPECT_EQ(pair.convolutionGain.target, 1.0f);
  EXPECT_EQ(pair.convolutionGain.remaining, fades.modeSwitchIn);
  EXPECT_EQ(pair.parametricGain.target, 0.0f);
  EXPECT_EQ(pair.parametricGain.remaining, fades.modeSwitchOut);
  EXPECT_EQ(pair.directGain.target, 1.0f);
  EXPECT_EQ(pair.directGain.remaining, fades.directRoute);
  EXPECT_EQ(pair.previousMode, kyxa::kModeParametric);

  // Repeating the current mode clears modeChanged, but previousMode must keep the outgoing route
  // while its ramp is still running.
  EXPECT_FALSE(kyxa::switchRenderMode(pair, pair.mode, fades));  // fades still running
  EXPECT_EQ(pair.modeChanged, 0u);
  EXPECT_EQ(pair.previousMode, kyxa::kModeParametric);
  pair.parametricGain.advance(1.0f);
  pair.convolutionGain.advance(1.0f);
  // Fade times are in seconds, so two sample periods are subtracted to stop just short of the end.
  pair.directGain.advance(fades.directRoute - 2.0f / pair.pairSampleRate);  // two samples left
  EXPECT_FALSE(kyxa::switchRenderMode(pair, pair.mode, fades));
  EXPECT_EQ(pair.previousMode, kyxa::kModeParametric);  // every ramp must have ended
  // Of the two samples left, 1.5 are consumed; the remaining 0.5 counts as finished, so
  // previousMode catches up.
  pair.directGain.advance(1.5f / pair.pairSampleRate);  // within one sample of its end
  EXPECT_FALSE(kyxa::switchRenderMode(pair, pair.mode, fades));
  EXPECT_EQ(pair.previousMode, pair.mode);
  // Only the direct bit differs here; convolution stays selected, so the call returns false.
  EXPECT_FALSE(kyxa::switchRenderMode(pair, pair.mode & ~kyxa::kModeDirectConvolution, fades));  // same route
}

}  // namespace
}  // namespace rendering_test
