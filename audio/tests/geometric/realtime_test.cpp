/*
 * Passes sample blocks between the caller and the context: writeSource takes a source's samples
 * in, readListener brings a listener's samples out, and readWriteSource does both in one call.
 * Each record names its render state by index, and the tests look there for the effect of a call.
 * A listener is rendered only after a scene that contains it has been updated; until then its
 * block is zeroed. The last test runs this exchange on a second thread while the first one updates
 * the scene and creates and destroys records.
 */
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <atomic>
#include <thread>
#include <vector>

#include "geometric/geometric_audio_context.h"

namespace {

using kyxa::AudioBlockIO;
using kyxa::GeometricAudioContext;

constexpr std::uint64_t kFrames = 256;
constexpr unsigned kFlushToZero = 0x8000;

// Members are initialised in declaration order, so the context has to stay first: the three
// records below are created from it. The scene starts without the listener, and a test that needs
// it rendered adds it and updates the scene.
struct ExchangeFixture : ::testing::Test {
  GeometricAudioContext context{nullptr};
  kyxAudioScene_* scene = context.createScene(nullptr);
  kyxAudioSource2_* source = context.createSource(nullptr);
  kyxAudioListener_* listener = context.createListener(nullptr);

  // The state is looked up by index at each call, so no pointer to it is kept between calls.
  kyxa::SourceRenderState& sourceState() { return *context.sourceRenderState(source->renderStateIndex); }
  kyxa::ListenerRenderState& listenerState() { return *context.listenerRenderState(listener->renderStateIndex); }
};

TEST_F(ExchangeFixture, SourceBlocksAreAveragedIntoOneChannelFromEveryForm) {
  std::vector<float> interleaved(2 * kFrames), left(kFrames), right(kFrames);
  for (std::uint64_t f = 0; f < kFrames; ++f) {
    // The left channel is a ramp and the right one a constant, so the average differs from frame
    // to frame. At frame 10 it is (10 + 0.5) / 2 = 5.25, the value checked below.
    left[f] = interleaved[2 * f] = float(f);
    right[f] = interleaved[2 * f + 1] = 0.5f;
  }
  kyxa::SampleBuffer buffer;
  ASSERT_TRUE(buffer.resize(2, kFrames));
  std::copy(left.begin(), left.end(), buffer.channel(0));
  std::copy(right.begin(), right.end(), buffer.channel(1));
  float* pointers[2] = {left.data(), right.data()};
  // The same samples come as a SampleBuffer, as channel pointers with an interleaved array beside
  // them, and as the interleaved array alone.
  const AudioBlockIO forms[] = {{&buffer, nullptr, nullptr, source, 2, kFrames},
                                {nullptr, interleaved.data(), pointers, source, 2, kFrames},
                                {nullptr, interleaved.data(), nullptr, source, 2, kFrames}};
  for (const AudioBlockIO& block : forms) {
    // Clears what the previous form left, as its identical result could otherwise hide a block
    // that was not written.
    sourceState().input.zero();
    ASSERT_TRUE(context.writeSource(&block, 1));
    ASSERT_EQ(sourceState().input.frames(), kFrames);
    EXPECT_EQ(sourceState().input.channel(0)[10], 5.25f);
    EXPECT_EQ(sourceState().frames, kFrames);
  }
  EXPECT_EQ(sourceState().blockCounter, 3u);

  GeometricAudioContext other(nullptr);
  kyxAudioSource2_* foreign = other.createSource(nullptr);
  // An unusable block is passed over and the call still returns true, with the counter left at 3.
  // Only a null array or a count of zero makes the call itself fail.
  const AudioBlockIO skipped[] = {{nullptr, nullptr, nullptr, source, 2, kFrames},  // no samples
                                  {nullptr, interleaved.data(), nullptr, foreign, 2, kFrames},
                                  {nullptr, interleaved.data(), nullptr, nullptr, 2, kFrames}};
  EXPECT_TRUE(context.writeSource(skipped, 3));
  EXPECT_EQ(sourceState().blockCounter, 3u);
  EXPECT_FALSE(context.writeSource(nullptr, 1));
  EXPECT_FALSE(context.writeSource(skipped, 0));
}

TEST_F(ExchangeFixture, ListenersAreZeroedUntilTheFirstUpdateAndThenRenderedIntoTheBlock) {
  // Filled with ones so that a zeroed block can be told from one left alone.
  std::vector<float> out(2 * kFrames, 1.0f);
  const AudioBlockIO block{nullptr, out.data(), nullptr, listener, 2, kFrames};
  ASSERT_TRUE(context.readListener(&block, 1));  // not ready: zeroed
  for (float sample : out) ASSERT_EQ(sample, 0.0f);
  EXPECT_EQ(listenerState().renderLoad, 0.0f);

  // The update reaches the listener through the scene's list. It clears firstUpdate, and from then
  // on reads add to the block instead of zeroing it.
  scene->listeners.push_back(listener);
  ASSERT_TRUE(context.updateScene(0.0, scene));
  EXPECT_EQ(listenerState().firstUpdate, 0u);
  std::fill(out.begin(), out.end(), 1.0f);
  ASSERT_TRUE(context.readListener(&block, 1));
  for (float sample : out) ASSERT_EQ(sample, 1.0f);  // no pairs: nothing is added
  EXPECT_GT(listenerState().renderLoad, 0.0f);

  // Rendering would not give a negative load, so the -1 shows whether the state was touched.
  listenerState().renderLoad = -1.0f;
  const AudioBlockIO empty{nullptr, nullptr, nullptr, listener, 2, kFrames};
  ASSERT_TRUE(context.readListener(&empty, 1));
  EXPECT_EQ(listenerState().renderLoad, -1.0f);  // no samples: skipped
  EXPECT_FALSE(context.readListener(nullptr, 1));
}

TEST_F(ExchangeFixture, ListenerReadsRestoreFlushToZero) {
  std::vector<float> out(2 * kFrames);
  const AudioBlockIO block{nullptr, out.data(), nullptr, listener, 2, kFrames};
  const unsigned saved = _mm_getcsr();
  // Both settings are tried, because a read that simply left the bit set, or simply cleared it,
  // would pass with one of them.
  for (bool on : {false, true}) {
    _mm_setcsr(on ? (saved | kFlushToZero) : (saved & ~kFlushToZero));
    ASSERT_TRUE(context.readListener(&block, 1));
    EXPECT_EQ((_mm_getcsr() & kFlushToZero) != 0, on);
  }
  // The control register belongs to the thread, so its old value goes back for the tests that run
  // after this one.
  _mm_setcsr(saved);
}

TEST_F(ExchangeFixture, ReadWriteSourceNeedsFlagBit4AndBothRecords) {
  scene->listeners.push_back(listener);
  ASSERT_TRUE(context.updateScene(0.0, scene));
  std::vector<float> in(kFrames, 0.25f), out(2 * kFrames, 1.0f);
  const AudioBlockIO write{nullptr, in.data(), nullptr, source, 1, kFrames};
  const AudioBlockIO read{nullptr, out.data(), nullptr, listener, 2, kFrames};
  source->flags.store(0x1EF);  // the default: bit 4 clear
  EXPECT_FALSE(context.readWriteSource(write, read));
  EXPECT_EQ(out[0], 1.0f);  // untouched
  // 0x1FF is 0x1EF with bit 4 (0x10) added, the one difference between the refused call and the
  // accepted one.
  source->flags.store(0x1FF);
  // Missing samples make this call fail, whereas readListener skips such a block and returns true.
  const AudioBlockIO noSamples{nullptr, nullptr, nullptr, listener, 2, kFrames};
  EXPECT_FALSE(context.readWriteSource(write, noSamples));
  ASSERT_TRUE(context.readWriteSource(write, read));
  EXPECT_EQ(sourceState().input.channel(0)[0], 0.25f);
  // The block held ones and now holds zeros: this call overwrites its output, unlike readListener,
  // which adds to it.
  EXPECT_EQ(out[0], 0.0f);  // replaced: no pair of that source yet
}

TEST(SourcesAndListeners, IdsCountUpAndRenderStatesFollowTheirRecords) {
  GeometricAudioContext context(nullptr);
  const kyxAudioSourceConfiguration configuration{0x1FF, {2, 2}};
  kyxAudioSource2_* first = context.createSource(&configuration);
  kyxAudioSource2_* second = context.createSource(nullptr);
  EXPECT_EQ(first->id, 1);
  EXPECT_EQ(second->id, 2);
  EXPECT_EQ(first->flags.load(), 0x1FFu);
  EXPECT_EQ(first->layout.type(), 2);
  EXPECT_NE(context.sourceRenderState(first->renderStateIndex)->generation,
            context.sourceRenderState(second->renderStateIndex)->generation);
  EXPECT_EQ(context.sourceRenderState(first->renderStateIndex)->layout.type(), 2);
  // The index is copied first because the record must not be read once it is destroyed.
  const std::int32_t state = second->renderStateIndex;
  EXPECT_TRUE(context.destroySource(second));
  EXPECT_FALSE(context.destroySource(second));
  // The render state is released by a job on the update pool, so the lookup gives null for certain
  // only after the pool is idle.
  context.updatePool().waitIdle();
  EXPECT_EQ(context.sourceRenderState(state), nullptr);
  kyxAudioSource2_* third = context.createSource(nullptr);
  // The address comes back but the id does not: ids 1 and 2 were handed out, so the reused record
  // gets 3. A caller can therefore tell the new source from the old one by its id.
  EXPECT_EQ(third, second);  // the freed slot first, with a new id
  EXPECT_EQ(third->id, 3);
  EXPECT_EQ(context.getSourceCount(), 2u);

  const kyxAudioListenerConfiguration listenerConfiguration{0x3F, {3, 2}};
  kyxAudioListener_* listener = context.createListener(&listenerConfiguration);
  EXPECT_EQ(listener->layout.channelCount(), 2u);
  GeometricAudioContext other(nullptr);
  EXPECT_FALSE(other.destroyListener(listener));
  const std::int32_t listenerState = listener->renderStateIndex;
  EXPECT_TRUE(context.destroyListener(listener));
  context.updatePool().waitIdle();
  kyxAudioListener_* again = context.createListener(nullptr);
  EXPECT_EQ(again->renderStateIndex, listenerState);  // the freed state is reused
  EXPECT_EQ(context.getListenerCount(), 1u);
}

// The audio thread exchanges a block of every source and listener again and again
// while the host updates the scene and makes and destroys sources and listeners.
TEST(RealtimeHarness, TheAudioThreadNeverWaitsForUpdates) {
  GeometricAudioContext context(nullptr);
  kyxAudioScene_* scene = context.createScene(nullptr);
  constexpr int kSources = 8;
  std::vector<kyxAudioSource2_*> sources;
  for (int i = 0; i < kSources; ++i) sources.push_back(context.createSource(nullptr));
  kyxAudioListener_* listener = context.createListener(nullptr);
  scene->listeners.push_back(listener);
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::atomic<bool> silent{true};
  // The thread captures the locals by reference, so it has to be joined before they go out of
  // scope. The list of sources is complete before it starts and is not changed afterwards.
  std::thread audio([&] {
    std::vector<float> in(kFrames, 0.5f), out(2 * kFrames);
    std::vector<AudioBlockIO> writes;
    for (auto* source : sources) writes.push_back({nullptr, in.data(), nullptr, source, 1, kFrames});
    const AudioBlockIO read{nullptr, out.data(), nullptr, listener, 2, kFrames};
    // Runs until the host has stopped and at least 50 blocks are done, so a host that finishes
    // early still leaves a meaningful run.
    while (!stop.load() || blocks.load() < 50) {
      context.writeSource(writes.data(), writes.size());
      std::fill(out.begin(), out.end(), 0.0f);  // reads add into the block
      context.readListener(&read, 1);
      // The load and the store are separate steps, which is enough because only this thread writes
      // the flag while it runs. The sources are not added to the scene, so any sample other than
      // zero is wrong.
      for (float sample : out) silent = silent && sample == 0.0f;
      ++blocks;
    }
  });
  for (int step = 0; step < 200; ++step) {
    context.updateSceneAsync(0.01, scene);
    // These short-lived records are created and destroyed while an update may still be in
    // progress, and the audio thread does not use them.
    kyxAudioSource2_* extra = context.createSource(nullptr);
    kyxAudioListener_* other = context.createListener(nullptr);
    context.destroySource(extra);
    context.destroyListener(other);
  }
  // The last update is finished while the audio thread is still exchanging blocks; only then is it
  // told to stop.
  context.finishSceneUpdate(scene);
  stop = true;
  audio.join();
  EXPECT_TRUE(silent.load());
  EXPECT_GE(blocks.load(), 50);
  // The 200 extra sources no longer count, which leaves the eight made at the start.
  EXPECT_EQ(context.getSourceCount(), std::uint64_t(kSources));
}

}  // namespace
