#include <gtest/gtest.h>

#include "rendering/listener_decode.h"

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

}  // namespace
