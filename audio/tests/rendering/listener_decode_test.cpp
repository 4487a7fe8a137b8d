#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "geometric/sh_basis.h"
#include "rendering/listener_decode.h"
#include "render_fixture.h"

namespace {

constexpr std::uint64_t kFrames = 100;
constexpr float kRate = 1000.0f;

// An order-1 listener with two loudspeakers and the harmonic rows 1, 2, 3, 4.
struct Decode : ::testing::Test {
  kyxa::ListenerRenderState listener;
  std::vector<float> outputs[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
  float* target[2] = {outputs[0].data(), outputs[1].data()};

  void SetUp() override {
    listener.order = 1;
    listener.layout.initialize(2, 2);
    ASSERT_TRUE(listener.ambisonicMix.resize(8, kFrames));
    for (std::uint64_t i = 0; i < 8; ++i)
      std::fill(listener.ambisonicMix.channel(i), listener.ambisonicMix.channel(i) + kFrames, float(i + 1));
    listener.decodeOrder = 1;
    setMatrix(1.0f);
  }
  void setMatrix(float value) {
    ASSERT_TRUE(listener.decodeMatrix.resize(8));
    for (std::uint64_t i = 0; i < 8; ++i) listener.decodeMatrix[i] = i < 4 ? value : 0.0f;
  }
  void run() {
    for (auto& channel : outputs) std::fill(channel.begin(), channel.end(), 0.0f);
    kyxa::decodeListenerMix(listener, target, 2, kFrames, kRate);
  }
};

TEST_F(Decode, TheFirstMatrixAppliesAtOnceAndLaterOnesCrossFade) {
  run();
  EXPECT_EQ(outputs[0][0], 10.0f);  // 1 + 2 + 3 + 4
  EXPECT_EQ(outputs[1][0], 0.0f);
  setMatrix(2.0f);
  listener.decodeFadeRemaining = 0.15f;  // 150 frames: over this step and half the next
  run();
  EXPECT_NEAR(outputs[0][kFrames - 1], 10.0f * (1.0f + 100.0f / 150.0f), 1e-3f);
  EXPECT_NEAR(listener.decodeFadeRemaining, 0.05f, 1e-6f);
  run();
  EXPECT_NEAR(outputs[0][49], 20.0f, 1e-3f);
  EXPECT_EQ(outputs[0][kFrames - 1], 20.0f);
  EXPECT_EQ(listener.decodeFadeRemaining, 0.0f);
}

TEST_F(Decode, AmbisonicAndBinauralLayoutsTakeTheirRows) {
  listener.layout.initialize(7, 4);
  run();
  EXPECT_EQ(outputs[0][0], 1.0f);
  EXPECT_EQ(outputs[1][0], 2.0f);
  listener.layout.initialize(3, 2);
  listener.hrtfFilter = 0;
  run();
  EXPECT_EQ(outputs[0][0], 1.0f + 3.0f + 5.0f + 7.0f);  // rows i * 2
  EXPECT_EQ(outputs[1][0], 2.0f + 4.0f + 6.0f + 8.0f);
}

// 7.1 loudspeakers around a listener of the scene: 0 front left, 1 front right, 2
// centre, 3 low-frequency, 4 left, 5 right, 6 back left, 7 back right. A publish
// turns the layout's decoder with the head, so that a sound arriving from a world
// direction comes out of the loudspeaker on that side of the head.
struct TurnedDecode : rendering_test::RenderFixture {
  static constexpr std::uint64_t kSpeakers = 8;
  // The loudest loudspeaker of the listener's decode of a plane wave from `from`.
  std::uint64_t loudest(kyxa::ListenerRenderState& listener, const float (&from)[3]) {
    const std::uint64_t harmonics = listener.harmonics();
    std::vector<float> encoding(harmonics);
    kyxa::evaluateSHBasis(int(listener.order), from[0], from[1], from[2], encoding.data());
    EXPECT_TRUE(listener.ambisonicMix.resize(harmonics, kFrames));
    for (std::uint64_t h = 0; h < harmonics; ++h)
      std::fill_n(listener.ambisonicMix.channel(h), kFrames, encoding[h]);
    std::vector<std::vector<float>> outputs(kSpeakers, std::vector<float>(kFrames, 0.0f));
    std::vector<float*> targets;
    for (auto& channel : outputs) targets.push_back(channel.data());
    kyxa::decodeListenerMix(listener, targets.data(), kSpeakers, kFrames, context.settings().sampleRate);
    std::uint64_t best = 0;
    for (std::uint64_t c = 0; c < kSpeakers; ++c)
      if (std::fabs(outputs[c][0]) > std::fabs(outputs[best][0])) best = c;
    return best;
  }
};

TEST_F(TurnedDecode, TurningTheHeadTurnsTheLoudspeakerDecoding) {
  struct Case {
    const char* name;
    float axes[3][3];  // the listener's x, y and z axes in the world
    float from[3];     // the sound's world direction
    std::vector<std::uint64_t> speakers;  // the loudest is one of these
  };
  const Case cases[] = {
      {"facing ahead, sound on the left", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {-1, 0, 0}, {4}},
      {"facing ahead, sound ahead", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, -1}, {2}},
      {"turned left, sound that was on the left", {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {-1, 0, 0}, {2}},
      {"turned left, sound that was ahead", {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {0, 0, -1}, {5}},
      {"turned right, sound that was ahead", {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, {0, 0, -1}, {4}},
      {"turned right, sound that was on the left", {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, {-1, 0, 0}, {6, 7}},
      {"turned around, sound that was ahead", {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 0, -1}, {6, 7}},
      {"looking up, sound on the left", {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {-1, 0, 0}, {4}},
  };
  context.currentParameters().flags &= ~(1u << 21);  // no motion prediction
  for (const Case& c : cases) {
    const kyxAudioListenerConfiguration configuration{0x3F, {6, kSpeakers}};
    kyxAudioListener_* listener = context.createListener(&configuration);
    for (int a = 0; a < 3; ++a) std::copy_n(c.axes[a], 3, listener->transform.columns[a]);
    scene->listeners.assign(1, listener);
    update();
    kyxa::ListenerRenderState& turned = state(listener);
    ASSERT_GE(turned.decodeOrder, 1u) << c.name;
    EXPECT_FLOAT_EQ(turned.decodeFadeRemaining, context.fadeTimes().decodeCrossfade) << c.name;
    const std::uint64_t heard = loudest(turned, c.from);
    EXPECT_NE(std::find(c.speakers.begin(), c.speakers.end(), heard), c.speakers.end())
        << c.name << ": loudspeaker " << heard;
    context.destroyListener(listener);
  }
  scene->listeners.clear();
}

}  // namespace
