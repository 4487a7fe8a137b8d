#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "geometric/geometric_audio_context.h"

namespace rendering_test {

constexpr std::uint64_t kFrames = 256;

// A context with one scene, stereo listeners of unit gain and mono sources, and
// helpers that wire pairs by hand as the publish pass does.
struct RenderFixture : ::testing::Test {
  kyxa::GeometricAudioContext context{nullptr};
  kyxAudioScene_* scene = context.createScene(nullptr);

  kyxAudioListener_* addListener() {
    const kyxAudioListenerConfiguration configuration{0x3F, {2, 2}};
    kyxAudioListener_* listener = context.createListener(&configuration);
    listener->directGainDb = 0.0f;
    scene->listeners.push_back(listener);
    return listener;
  }
  // A first-order ambisonic listener of unit gain and no size.
  kyxAudioListener_* addAmbisonicListener() {
    const kyxAudioListenerConfiguration configuration{0x3F, {7, 4}};
    kyxAudioListener_* listener = context.createListener(&configuration);
    listener->directGainDb = 0.0f;
    listener->radius = 0.0f;
    scene->listeners.push_back(listener);
    return listener;
  }
  kyxAudioSource2_* addSource() { return context.createSource(nullptr); }
  // Marks the scene's listeners updated once more.
  void update() { EXPECT_TRUE(context.updateScene(0.0, scene)); }

  kyxa::ListenerRenderState& state(const kyxAudioListener_* listener) {
    return *context.listenerRenderState(listener->renderStateIndex);
  }
  kyxa::SourceRenderState& state(const kyxAudioSource2_* source) {
    return *context.sourceRenderState(source->renderStateIndex);
  }
  // A convolution-route pair of the listener fed by the sources at full gain.
  kyxa::RenderPair& connect(const kyxAudioListener_* listener, std::vector<const kyxAudioSource2_*> sources) {
    kyxa::ListenerRenderState& listenerState = state(listener);
    const std::uint32_t index = context.createRenderPair(listenerState, kyxa::kModeConvolution);
    kyxa::RenderPair& pair = *listenerState.pairs.slot(index);
    for (const kyxAudioSource2_* source : sources) {
      kyxa::SourceRenderState& sourceState = state(source);
      kyxa::PairSourceEntry entry;
      entry.state = &sourceState;
      entry.generation = sourceState.generation;
      entry.gain = {1.0f, 1.0f, 0.0f};
      entry.lastUpdate = pair.lastUpdate;
      EXPECT_TRUE(pair.entries.push(entry));
      ++sourceState.pairReferences;
    }
    return pair;
  }

  void write(const kyxAudioSource2_* source, std::vector<float>& samples) {
    const kyxa::AudioBlockIO block{nullptr, samples.data(), nullptr, source, 1, samples.size()};
    ASSERT_TRUE(context.writeSource(&block, 1));
  }
  // The listener's stereo block, read into zeros; interleaved.
  std::vector<float> read(const kyxAudioListener_* listener, std::uint64_t frames = kFrames) {
    std::vector<float> out(2 * frames, 0.0f);
    const kyxa::AudioBlockIO block{nullptr, out.data(), nullptr, listener, 2, frames};
    EXPECT_TRUE(context.readListener(&block, 1));
    return out;
  }
};

// A ramp 1, 2, 3, ... of the given length.
inline std::vector<float> ramp(std::uint64_t frames, float start = 1.0f) {
  std::vector<float> samples(frames);
  for (std::uint64_t f = 0; f < frames; ++f) samples[f] = start + float(f);
  return samples;
}

}  // namespace rendering_test
