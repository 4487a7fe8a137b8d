// The hand-over to the geometric engine under propagation, seen from inside the
// context: the internal context's flags, the internal sources' flags, properties and
// input, the diffracted position and the listener read.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QuenbyXRAudio.h"
#include "QuenbyXRAudioObjects.h"
#include "flat_api/direct_response.h"
#include "flat_api/flat_context.h"
#include "flat_core/room_blocks.h"
#include "geometric/scene.h"

namespace {

class Propagation : public ::testing::Test {
 protected:
  void SetUp() override {
    const kyxAudioFlatConfiguration configuration{20, 2, 48000, 256, 0};
    ASSERT_EQ(kyxAudio_CreateContext(&context, &configuration), 0);
  }
  void TearDown() override { kyxAudio_DestroyContext(context); }
  uint32_t contextFlags() {
    kyxAudioContextFlags flags = 0;
    kyxa::kyxAudio_ContextGetFlags(context->internalContext, &flags);
    return flags;
  }
  uint32_t sourceFlags(int v) {
    uint32_t flags = 0;
    kyxa::kyxAudio_SourceGetFlags(context->internalSources[std::size_t(v)], &flags);
    return flags;
  }
  int32_t block(int v, const float* input) {
    uint32_t status = 0;
    return kyxAudio_SpatializeMonoSourceLR(context, v, &status, left.data(), right.data(), input);
  }
  kyxAudioFlatContext* context = nullptr;
  std::vector<float> left = std::vector<float>(256), right = std::vector<float>(256),
                     input = std::vector<float>(256, 0.3f);
};

TEST_F(Propagation, CreationSetsTheInternalFlagsInOrder) {
  const uint32_t flags = contextFlags();
  for (uint32_t on : {1024u, 2u, 8u, 32u, 512u, 0x2000000u, 0x8000000u}) EXPECT_TRUE(flags & on) << on;
  for (uint32_t off : {1u, 4u, 16u, 0x8000u, 0x100000u, 0x1000000u, 4096u}) EXPECT_FALSE(flags & off) << off;
  EXPECT_EQ(context->listenerChannels, 4);
  EXPECT_EQ(kyxAudio_Enable(context, 8, 1), 0);
  EXPECT_TRUE(contextFlags() & 4096u);
  EXPECT_EQ(kyxAudio_Enable(context, 4, 0), 0);
  EXPECT_FALSE(contextFlags() & 512u);
}

TEST_F(Propagation, AFrameHandsTheVoicesToTheEngine) {
  ASSERT_EQ(kyxAudio_Enable(context, 3, 1), 0);
  ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 0, 0, -2), 0);
  EXPECT_TRUE(sourceFlags(0) & 1u);
  ASSERT_EQ(kyxAudio_SetReflectionModel(context, 3), 0);
  kyxa::kyxAudio_ContextSetFlag(context->internalContext, 2, 0);
  EXPECT_EQ(kyxAudio_UpdateRoomModelAsync(context, 0, 0), 0);
  EXPECT_TRUE(contextFlags() & 2u);  // on for a propagation update
  EXPECT_FALSE(context->voices[0].dirty);
  kyxa::kyxAudio_SceneFinishUpdate(context->scene);

  ASSERT_EQ(block(0, input.data()), 0);
  EXPECT_TRUE(context->propagationWritten);  // the block went into the internal source
  float reverbLevel = 0;
  kyxa::kyxAudio_SourceGetPropertyf(context->internalSources[0], 12, &reverbLevel);
  EXPECT_GT(reverbLevel, 0.0f);
  EXPECT_TRUE(context->voiceRenderers[0]->state.occlusionFilterOn);
  // The engine's free-field direct response reaches the voice: it is heard.
  double energy = 0;
  for (int b = 0; b < 4; ++b) {
    ASSERT_EQ(block(0, input.data()), 0);
    for (float s : left) energy += double(s) * s;
  }
  EXPECT_GT(energy, 1e-3);

  std::vector<float> ambisonic(4 * 256, 1.0f);
  uint32_t status = 0;
  ASSERT_EQ(kyxAudio_ProcessSharedReverbAmbi(context, &status, ambisonic.data()), 0);
  EXPECT_EQ(status & 2u, 2u);  // the listener was read (and is silent until paths are traced)
  for (float s : ambisonic) ASSERT_EQ(s, 0.0f);

  ASSERT_EQ(kyxAudio_SetReflectionModel(context, 0), 0);
  ASSERT_EQ(block(0, input.data()), 0);
  EXPECT_FALSE(context->voiceRenderers[0]->state.occlusionFilterOn);
}

// With the default source power and listener gain, an unoccluded voice's band gains
// equal the level sqrt(1 / (d^2 + 1)) the occlusion step divides by: its filter is open.
TEST_F(Propagation, AnUnoccludedVoiceKeepsItsFreeFieldLevel) {
  ASSERT_EQ(kyxAudio_SetReflectionModel(context, 3), 0);
  for (float distance : {0.5f, 1.0f, 2.0f}) {  // near enough for the air to take under 0.5 dB
    ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 0, 0, -distance), 0);
    ASSERT_EQ(block(0, input.data()), 0);
    ASSERT_EQ(kyxAudio_UpdateRoomModelAsync(context, 0, 0), 0);
    kyxa::kyxAudio_SceneFinishUpdate(context->scene);
    float gains[4] = {}, sh[64] = {}, d = 0;
    ASSERT_EQ(KyxHQ::readDirectResponse(context->internalSources[0], context->listener, gains, 4, sh, 16, &d), 0);
    EXPECT_NEAR(d, distance, 0.01f);
    const float g = std::sqrt(1 / (d * d + 1));
    for (int b = 0; b < 4; ++b)
      EXPECT_NEAR(20 * std::log10(gains[b] / g), 0.0f, 0.5f) << "distance " << distance << " band " << b;
  }
}

TEST_F(Propagation, DiffractionTrackingMovesTheApparentPosition) {
  ASSERT_EQ(kyxAudio_SetListenerVectors(context, 1, 0, 0, 0, 0, -1, 0, 1, 0), 0);
  ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 3, 0, -2), 0);
  ASSERT_EQ(kyxAudio_SetReflectionModel(context, 3), 0);
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(block(0, input.data()), 0);
  ASSERT_EQ(kyxAudio_GetAudioSourceDiffractedPosition(context, 0, &x, &y, &z), 0);
  EXPECT_FLOAT_EQ(x, 3.0f);
  EXPECT_FLOAT_EQ(z, -2.0f);
  ASSERT_EQ(kyxAudio_Enable(context, 8, 1), 0);
  ASSERT_EQ(block(0, input.data()), 0);
  ASSERT_EQ(kyxAudio_GetAudioSourceDiffractedPosition(context, 0, &x, &y, &z), 0);
  // No directional energy in the engine's response yet: the apparent source sits on the listener.
  EXPECT_FLOAT_EQ(x, 1.0f);
  EXPECT_FLOAT_EQ(z, 0.0f);
  // After an update the free-field response points at the source, the path's length away.
  ASSERT_EQ(kyxAudio_UpdateRoomModelAsync(context, 0, 0), 0);
  kyxa::kyxAudio_SceneFinishUpdate(context->scene);
  ASSERT_EQ(block(0, input.data()), 0);
  ASSERT_EQ(kyxAudio_GetAudioSourceDiffractedPosition(context, 0, &x, &y, &z), 0);
  EXPECT_NEAR(x, 3.0f, 0.05f);
  EXPECT_NEAR(y, 0.0f, 0.05f);
  EXPECT_NEAR(z, -2.0f, 0.05f);
}

TEST_F(Propagation, AnEndedVoiceSwitchesItsInternalSourceOff) {
  ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 1, 0, 0, -2), 0);
  uint32_t status = 0;
  for (int b = 0; b < 3; ++b) ASSERT_EQ(block(1, input.data()), 0);
  for (int b = 0; b < 50 && !(status & 1u); ++b)
    ASSERT_EQ(kyxAudio_SpatializeMonoSourceLR(context, 1, &status, left.data(), right.data(), nullptr), 0);
  EXPECT_TRUE(status & 1u);
  EXPECT_FALSE(sourceFlags(1) & 1u);
}

TEST_F(Propagation, RenderingAVoiceTwiceStartsANewFrame) {
  ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 0, 0, -2), 0);
  ASSERT_EQ(block(0, input.data()), 0);
  ASSERT_EQ(block(1, input.data()), 0);
  EXPECT_EQ(context->frameCounter, 0);
  EXPECT_EQ(context->voiceDone[0], 3u);
  ASSERT_EQ(block(0, input.data()), 0);
  EXPECT_EQ(context->frameCounter, 1);
  EXPECT_EQ(context->voiceDone[0], 1u);
  uint32_t status = 0;
  std::vector<float> ambisonic(4 * 256);
  ASSERT_EQ(kyxAudio_ProcessSharedReverbAmbi(context, &status, ambisonic.data()), 0);
  EXPECT_EQ(context->frameCounter, 2);
  EXPECT_EQ(context->voiceDone[0], 0u);
}

// A loop faster than real time steps the propagation every four blocks (21 ms, less
// than the engine's 30 ms update interval): every other step traces, the ones between
// only publish, and the blocks' own updates leave the tracing to the steps. A step as
// long as the interval traces each time.
TEST(OfflineSteps, StepsShorterThanTheUpdateIntervalTraceOnceTheyFillIt) {
  RoomBlocks rig;
  ASSERT_TRUE(rig.createContext());
  kyxAudioFlatContext* context = rig.context;
  for (const int on : {2, 3, 9}) ASSERT_EQ(kyxAudio_Enable(context, on, 1), 0);
  ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 0, 0, -2), 0);
  kyxAudioFlatGeometry* geometry = nullptr;
  ASSERT_EQ(kyxAudio_CreateAudioGeometry(context, &geometry), 0);
  ASSERT_EQ(rig.upload(geometry), 0);
  float interval = 0;
  ASSERT_EQ(kyxa::kyxAudio_ContextGetPropertyf(context->internalContext, 20, &interval), 0);
  ASSERT_FLOAT_EQ(interval, 0.03f);
  const kyxa::SceneUpdateState& update = context->scene->update;
  auto step = [&](float seconds) {
    EXPECT_EQ(kyxAudio_UpdateRoomModelBlockingNonRealTime(context, seconds), 0);
    return update.lastFullUpdate == update.updateCount;  // this step traced
  };
  std::vector<bool> traced;
  for (int s = 0; s < 12; ++s) {
    traced.push_back(step(4 * 256 / 48000.0f));
    const std::uint32_t full = update.lastFullUpdate;
    for (int b = 0; b < 4; ++b) ASSERT_EQ(rig.block(), 0);
    EXPECT_EQ(update.lastFullUpdate, full) << s;  // the blocks traced nothing
    EXPECT_EQ(update.inFlight.load(), 0u) << s;
  }
  EXPECT_EQ(traced, std::vector<bool>({true, false, true, false, true, false, true, false, true, false, true, false}));
  EXPECT_TRUE(step(interval));
  EXPECT_TRUE(step(interval));
  ASSERT_EQ(kyxAudio_DestroyAudioGeometry(geometry), 0);
  kyxAudio_DestroyContext(context);
}

}  // namespace
