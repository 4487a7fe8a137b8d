// Voice restarts in each configuration a host runs, the engine effects' included:
// the render pair the geometric engine made for a restarted voice is let go whether
// or not anything reads the listener, and where the reverb mix-in reads it the old
// pair still fades out. Each block waits for the update stage it started, as a block
// paced to real time finds it done, so that the blocks' own updates publish in full.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QuenbyXRAudio.h"
#include "QuenbyXRAudioObjects.h"
#include "flat_api/flat_context.h"
#include "flat_core/room_blocks.h"
#include "geometric/geometric_audio_context.h"
#include "object_api/api_support.h"

namespace {

constexpr int kBlocksPerRestart = 6;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' allocators keep their own books: a few restarts for their checks.
constexpr int kWarmUp = 2, kRestarts = 10;
constexpr bool kHeapCounted = false;
#else
constexpr int kWarmUp = 40, kRestarts = 200;  // long enough for the pairs a reader fades at once to settle
constexpr bool kHeapCounted = true;
#endif

// The heap, in use and mapped (a pair's large buffers are mapped), grows by less than
// a few pairs over the restarts after the warm-up; one pair kept a restart would be
// about 150 MiB.
template <class Restart>
void expectFlatHeapOverRestarts(Restart restart) {
  const auto inUse = [] {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
  };
  for (int cycle = 0; cycle < kWarmUp; ++cycle) restart();
  const double before = inUse();
  for (int cycle = 0; cycle < kRestarts; ++cycle) restart();
  const double growth = inUse() - before;
  EXPECT_TRUE(!kHeapCounted || growth < 8.0) << growth << " MiB";
}

void finishStage(kyxAudioFlatContext* context) { ASSERT_EQ(kyxa::kyxAudio_SceneFinishUpdate(context->scene), 0); }

// How a host runs the flat context: the reflection model, a box room as geometry or
// none, the reverb mix-in at each block's end or not, a blocking room update after
// each restart or only the blocks' own updates, and the propagation tracing the room
// (at a quarter of the quality, which keeps the traced rows quick) or not.
struct Configuration {
  uint32_t model;
  bool geometry;
  bool mixIn;
  bool blockingUpdates;
  bool rayTraced;
};

class VoiceRestartHeap : public ::testing::TestWithParam<Configuration>, protected RoomBlocks {
 protected:
  void SetUp() override {
    ASSERT_TRUE(createContext());
    const Configuration& c = GetParam();
    ASSERT_EQ(kyxAudio_SetReflectionModel(context, c.model), 0);
    ASSERT_EQ(kyxAudio_Enable(context, KYX_AUDIO_FLAT_SWITCH_RAY_TRACED, c.rayTraced), 0);
    ASSERT_EQ(kyxAudio_SetPropagationQuality(context, 0.25f), 0);
    if (c.geometry) {
      ASSERT_EQ(kyxAudio_CreateAudioGeometry(context, &geometry), 0);
      ASSERT_EQ(upload(geometry), 0);
    }
    ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 1, 0, -1), 0);
  }
  void TearDown() override {
    if (geometry) kyxAudio_DestroyAudioGeometry(geometry);
    kyxAudio_DestroyContext(context);
  }

  int32_t mixIn() {
    uint32_t status = 0;
    return kyxAudio_MixInSharedReverbLR(context, &status, mixLeft.data(), mixRight.data());
  }
  // One block of voice 0, the mix-in when the configuration has it, and its stage.
  void configuredBlock() {
    ASSERT_EQ(block(), 0);
    if (GetParam().mixIn) {
      ASSERT_EQ(mixIn(), 0);
    }
    finishStage(context);
  }
  void restart() {
    ASSERT_EQ(kyxAudio_ResetAudioSource(context, 0), 0);
    ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 1, 0, -1), 0);
    if (GetParam().blockingUpdates) {
      ASSERT_EQ(kyxAudio_UpdateRoomModelBlockingNonRealTime(context, 0.02f), 0);
    }
    for (int b = 0; b < kBlocksPerRestart; ++b) configuredBlock();
  }
  // The live render pairs of the flat context's listener.
  uint32_t livePairs() {
    kyxa::GeometricAudioContext& engine = *kyxa::api::contextOf(context->internalContext);
    const kyxa::ListenerRenderState* state = engine.listenerRenderState(context->listener->renderStateIndex);
    return state ? state->pairs.liveCount() : 0;
  }

  kyxAudioFlatGeometry* geometry = nullptr;
  std::vector<float> mixLeft = std::vector<float>(256), mixRight = std::vector<float>(256);
};

// Where no blocking update follows a restart, the blocks' own updates, which may run
// on the audio thread, used to keep the old pair for good when nothing read the
// listener: about 770 KiB a restart.
TEST_P(VoiceRestartHeap, KeepsTheHeapFlat) {
  expectFlatHeapOverRestarts([&] { restart(); });
}

std::vector<Configuration> everyConfiguration() {
  std::vector<Configuration> all;
  for (uint32_t model = 0; model < 4; ++model)
    for (const bool geometry : {false, true})
      for (const bool mixIn : {false, true})
        for (const bool blocking : {false, true}) all.push_back({model, geometry, mixIn, blocking, false});
  for (uint32_t model : {2u, 3u}) all.push_back({model, true, false, false, true});
  return all;
}

std::string configurationName(const ::testing::TestParamInfo<Configuration>& info) {
  const Configuration& c = info.param;
  return "Model" + std::to_string(c.model) + (c.geometry ? "Geometry" : "NoGeometry") +
         (c.mixIn ? "MixIn" : "NoMixIn") + (c.blockingUpdates ? "BlockingUpdates" : "BlockUpdates") +
         (c.rayTraced ? "RayTraced" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryConfiguration, VoiceRestartHeap, ::testing::ValuesIn(everyConfiguration()),
                         configurationName);

// The reverb mix-in reads the listener at each block's end, after the block's first
// voice published an update. A blocking update that lands between the two used to
// find no read since that publish and cut the old pair the reader was fading.
class VoiceRestartFade : public VoiceRestartHeap {};

TEST_P(VoiceRestartFade, TheReaderFadesTheOldPairOutThoughABlockingUpdateLandsMidBlock) {
  for (int b = 0; b < 20; ++b) configuredBlock();
  ASSERT_EQ(livePairs(), 1u);
  ASSERT_EQ(kyxAudio_ResetAudioSource(context, 0), 0);
  ASSERT_EQ(kyxAudio_SetAudioSourcePos(context, 0, 1, 0, -1), 0);
  ASSERT_EQ(block(), 0);  // its update publishes the restarted voice's pair
  finishStage(context);
  ASSERT_EQ(kyxAudio_UpdateRoomModelBlockingNonRealTime(context, 0.02f), 0);
  EXPECT_EQ(livePairs(), 2u);  // the old one still fading
  ASSERT_EQ(mixIn(), 0);
  int blocks = 0;
  for (; blocks < 400 && livePairs() == 2u; ++blocks) configuredBlock();  // 2 s of audio at most
  EXPECT_EQ(livePairs(), 1u) << "the reader released the old pair once faded, after " << blocks << " blocks";
}

INSTANTIATE_TEST_SUITE_P(MixIn, VoiceRestartFade,
                         ::testing::Values(Configuration{2, true, true, false, false},
                                           Configuration{3, true, true, false, false}),
                         configurationName);

// The engine road of a project with acoustic geometry and no reflection effect, so
// that nothing reads the listener: each spatializer effect released and created again
// resets the voice it had.
struct EngineVoice {
  UnityAudioEffectDefinition& definition;
  UnityAudioEffectState state{};
  UnityAudioSpatializerData placement{};
  std::vector<float> input = std::vector<float>(256, 0.3f), output = std::vector<float>(512);

  explicit EngineVoice(UnityAudioEffectDefinition& spatializer) : definition(spatializer) {
    state.structsize = sizeof state;
    state.samplerate = 48000;
    state.dspbuffersize = 256;
    state.hostapiversion = 0x10300;
    state.currdsptick = 1000;
    state.spatializerdata = &placement;
    for (float* matrix : {placement.listenermatrix, placement.sourcematrix})
      for (int i = 0; i < 16; i += 5) matrix[i] = 1.0f;
    placement.sourcematrix[12] = 1.0f;  // 1 m to the side and 2 m ahead
    placement.sourcematrix[14] = 2.0f;
    placement.spatialblend = 1.0f;
  }
  int created() { return definition.create(&state); }
  int released() { return definition.release(&state); }
  int processed() {
    const int result = definition.process(&state, input.data(), output.data(), 256, 1, 2);
    state.currdsptick += 256;
    return result;
  }
};

TEST(EngineVoiceRestarts, KeepTheHeapFlatWithGeometryAndNoReflectionEffect) {
  QuenbyXRAudio_SetGlobalVoiceLimit(1);
  UnityAudioEffectDefinition** definitions = nullptr;
  ASSERT_EQ(UnityGetAudioEffectDefinitions(&definitions), 2);
  EngineVoice voice(*definitions[0]);
  ASSERT_EQ(voice.created(), 0);
  kyxAudioFlatContext* context = nullptr;
  ASSERT_EQ(kyxAudio_GetPluginContext(&context, 0), 0);
  kyxAudioFlatGeometry* geometry = nullptr;
  ASSERT_EQ(kyxAudio_CreateAudioGeometry(context, &geometry), 0);
  ASSERT_EQ(RoomBlocks().upload(geometry), 0);
  ::testing::internal::CaptureStderr();  // each create logs the library's version
  expectFlatHeapOverRestarts([&] {
    ASSERT_EQ(voice.released(), 0);
    ASSERT_EQ(voice.created(), 0);
    for (int b = 0; b < kBlocksPerRestart; ++b) {
      ASSERT_EQ(voice.processed(), 0);
      finishStage(context);
    }
  });
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(voice.released(), 0);
  EXPECT_EQ(kyxAudio_DestroyAudioGeometry(geometry), 0);
}

}  // namespace
