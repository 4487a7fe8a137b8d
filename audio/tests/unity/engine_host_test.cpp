// Drives the plug-in the way the engine does: the definitions once, then create,
// process and release of effect instances on audio threads with the DSP tick
// advancing, and the host scripts' exports from another thread. The plug-in keeps
// one process-wide state: each case sets the voice limit it needs, and a case that
// needs the shared context to start again asks for another block length.
#include <dlfcn.h>
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "QuenbyXRAudio.h"
#include "support/free_port.h"
#include "testkit/library_fixture.h"
#include "built_paths.h"

namespace {

// Loads the built audio library, looks up its exports by name and checks them against the results
// the engine and its scripts depend on. The fixture fetches the definition table afresh for each
// case. An Effect owns the state record that the definition's callbacks receive, so building one
// calls create, process hands over one block and moves the tick on, and destruction calls release.
// Instances meet only inside the plug-in, through its voice slots and counts, so the voice limit
// has to be set before the Effect that starts the shared context is built.
constexpr unsigned kBlock = 256;

class EngineHost : public testkit::LibraryFixture {
 protected:
  EngineHost() : LibraryFixture(testkit::builtPath(AUDIO_LIBRARY)) {}
  void SetUp() override {
    // The engine never unloads the plug-in, whose shared context (and its worker
    // threads) lives as long as the process: one handle stays open for good.
    static void* const kept = dlopen(testkit::builtPath(AUDIO_LIBRARY), RTLD_NOW);
    // A fatal assertion, since the lookups that follow need a loaded library. The static handle is
    // opened once, on the first SetUp, and is not closed, so fixtures that come and go leave the
    // plug-in's state in place.
    ASSERT_NE(kept, nullptr);
    LibraryFixture::SetUp();
    UnityAudioEffectDefinition** table = nullptr;
    // The header's declaration supplies the function type, so a changed signature there changes
    // this call too. The result is the number of table entries, and entries 0 and 1 are read only
    // once it is known to be 2.
    ASSERT_EQ(exported<decltype(&UnityGetAudioEffectDefinitions)>("UnityGetAudioEffectDefinitions")(&table), 2);
    spatializer = table[0];
    reflection = table[1];
  }
  // Used by the shared context's next start.
  void voiceLimit(int32_t limit) {
    exported<decltype(&QuenbyXRAudio_SetGlobalVoiceLimit)>("QuenbyXRAudio_SetGlobalVoiceLimit")(limit);
  }
  UnityAudioEffectDefinition* spatializer = nullptr;
  UnityAudioEffectDefinition* reflection = nullptr;
};

// One engine-side effect instance: its state record and the data it points at.
struct Effect {
  UnityAudioEffectDefinition* definition;
  // Value-initialised, so pointers that the constructor leaves alone are null.
  UnityAudioEffectState state{};
  UnityAudioSpatializerData spatial{};
  UnityAudioAmbisonicData ambisonic{};
  // Holds what create returned. The cases expect 0 for an accepted instance and 1 for one that
  // gets no place in the shared context; -1 is neither.
  int created = -1;
  double frequency = 440;

  // The state points at the spatial or ambisonic member of this same object, so an Effect has to
  // stay at the address where it was built. The cases keep it as a local or behind a unique_ptr.
  Effect(UnityAudioEffectDefinition* d, bool ambisonicDecoder = false, unsigned block = kBlock) : definition(d) {
    state.structsize = sizeof state;
    state.samplerate = 48000;
    state.dspbuffersize = block;
    state.hostapiversion = 0x10300;
    // Each instance starts at the same tick and advances only its own. A case that brings in an
    // instance later copies the tick from one already running, because the engine has a single DSP
    // clock.
    state.currdsptick = 1000;
    // Both data records get identity matrices, though only one is attached below. Indices 0, 5, 10
    // and 15, the multiples of 5, are the diagonal of a 4x4 matrix.
    for (float* m : {spatial.listenermatrix, spatial.sourcematrix, ambisonic.listenermatrix, ambisonic.sourcematrix})
      for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    spatial.spatialblend = ambisonic.spatialblend = 1;
    // Exactly one of the two pointers is set and the other stays null, which is how an instance
    // shows whether it is a decoder or a spatialised source.
    if (ambisonicDecoder)
      state.ambisonicdata = &ambisonic;
    else
      state.spatializerdata = &spatial;
    // Comes last so that create sees a completely filled state.
    created = definition->create(&state);
  }
  // Runs for a refused instance as well, so release also has to cope with a create that returned
  // 1.
  ~Effect() { definition->release(&state); }
  // Elements 12 to 14 are the translation of a column-major matrix. The listener matrix stays
  // identity, so the position is relative to the listener: (-2, 0, 0) is to the left and (0, 0, 2)
  // straight ahead.
  void place(float x, float y, float z) {
    spatial.sourcematrix[12] = ambisonic.sourcematrix[12] = x;
    spatial.sourcematrix[13] = ambisonic.sourcematrix[13] = y;
    spatial.sourcematrix[14] = ambisonic.sourcematrix[14] = z;
  }
  // One block of a tone (or silence) through the effect; the tick advances.
  int process(std::vector<float>& out, int outChannels = 2, bool silent = false, int inChannels = 1) {
    // The frame count comes from the state, so an instance built for 512 frames gets buffers that
    // fit it.
    const unsigned frames = state.dspbuffersize;
    std::vector<float> in(frames * unsigned(inChannels));
    // The phase is taken from the tick, so the tone runs on without a jump from block to block.
    // Every input channel carries the same sample.
    for (unsigned i = 0; i < frames; ++i)
      for (int c = 0; c < inChannels; ++c)
        in[i * unsigned(inChannels) + unsigned(c)] =
            silent ? 0.0f : 0.5f * std::sin(float(2 * M_PI * frequency * double(state.currdsptick + i) / 48000));
    // The fill value reveals samples the effect failed to write: an untouched channel of 256
    // frames would have an energy of 256 * 49 = 12544 where the cases expect 0.
    out.assign(frames * unsigned(outChannels), -7.0f);
    const int result = definition->process(&state, in.data(), out.data(), frames, inChannels, outChannels);
    // Moved after the call, so the effect sees the tick of the block's first frame. A caller that
    // needs the start of the last block subtracts the block length.
    state.currdsptick += frames;
    return result;
  }
  float parameter(int index) {
    // Stays -99 if the call writes nothing, which matches none of the values the cases expect.
    float value = -99;
    char text[32];
    definition->getfloatparameter(&state, index, &value, text);
    return value;
  }
};

// Sums the squares of one channel of an interleaved buffer: with 2 channels, channel 1 reads
// samples 1, 3, 5 and so on. The result is exactly 0 only when that channel is silent, so the
// cases can compare with equality.
double channelEnergy(const std::vector<float>& out, int channels, int channel) {
  double e = 0;
  for (std::size_t i = std::size_t(channel); i < out.size(); i += std::size_t(channels)) e += double(out[i]) * out[i];
  return e;
}

TEST_F(EngineHost, DefinitionsDescribeBothEffects) {
  EXPECT_STREQ(spatializer->name, "Quenby XR Audio");
  // Valid parameter indices are therefore 0 to 16; DistanceCurveAndParameters uses 17 as the first
  // one out of range.
  EXPECT_EQ(spatializer->numparameters, 17u);
  EXPECT_EQ(spatializer->flags, 6u);
  // The two sizes pin the binary layout of the definition and of its parameter records, which the
  // engine reads directly from the plug-in's memory.
  EXPECT_EQ(spatializer->structsize, 136u);
  EXPECT_EQ(spatializer->paramstructsize, 64u);
  EXPECT_STREQ(spatializer->paramdefs[1].name, "UseISq");
  EXPECT_STREQ(spatializer->paramdefs[3].unit, "m");
  EXPECT_EQ(spatializer->paramdefs[3].defaultval, 400.0f);
  EXPECT_STREQ(spatializer->paramdefs[8].description, "Number of Spatilized Voices");
  EXPECT_STREQ(reflection->name, "Quenby XR Audio Reflection");
  EXPECT_EQ(reflection->numparameters, 4u);
  EXPECT_STREQ(reflection->paramdefs[2].unit, "dB");
  EXPECT_EQ(reflection->paramdefs[3].defaultval, 64.0f);
}

TEST_F(EngineHost, WithoutAVoiceLimitInstancesPan) {
  // Has to precede the Effect, whose create makes the context start and fail on this limit.
  voiceLimit(0);
  ::testing::internal::CaptureStderr();
  Effect effect(spatializer, false, 512);  // a block length the shared context does not have yet
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(effect.created, 1);
  EXPECT_NE(log.find("MaxNumSources must be > 0"), std::string::npos);
  std::vector<float> out;
  effect.place(-2, 0, 0);
  // The buffer is refilled on each call, so the checks below look at the second block only.
  ASSERT_EQ(effect.process(out), 0);
  ASSERT_EQ(effect.process(out), 0);
  EXPECT_GT(channelEnergy(out, 2, 0), 0.0);
  // Exactly zero: the panner gives a source at the far left nothing in the right ear, unlike the
  // head-related rendering in the next case.
  EXPECT_EQ(channelEnergy(out, 2, 1), 0.0);
  effect.place(0, 0, 2);  // straight ahead: both ears at gain 2
  effect.process(out);
  effect.process(out);
  // The tick already stands after the block, so subtracting 512 returns to its start, and 10 picks
  // frame 10, which is samples 20 and 21 in stereo. Gain 2 on a tone of amplitude 0.5 gives a peak
  // of 1.
  const float expected = 2 * 0.5f * std::sin(float(2 * M_PI * 440 * double(effect.state.currdsptick - 512 + 10) / 48000));
  EXPECT_NEAR(out[20], expected, 1e-4f);
  EXPECT_NEAR(out[21], expected, 1e-4f);
}

TEST_F(EngineHost, AfterTheVoiceLimitNewInstancesSpatialiseAndShareSlots) {
  // Two slots for the three instances below, so that one of them has to wait.
  voiceLimit(2);
  auto spatialCount = exported<decltype(&QuenbyXRAudio_Unity_GetSpatialSourceCount)>(
      "QuenbyXRAudio_Unity_GetSpatialSourceCount");
  std::vector<float> out;
  {
    Effect a(spatializer);
    ASSERT_EQ(a.created, 0);
    a.place(-2, 0, 0);
    a.frequency = 3000;  // well above the frequencies the head hardly shadows
    ASSERT_EQ(a.process(out, 2, true), 0);  // a silent first block takes no voice
    EXPECT_EQ(a.parameter(8), 0.0f);
    for (int b = 0; b < 4; ++b) ASSERT_EQ(a.process(out), 0);
    EXPECT_EQ(a.parameter(8), 1.0f);
    EXPECT_GT(channelEnergy(out, 2, 0), 2 * channelEnergy(out, 2, 1));
    EXPECT_GT(channelEnergy(out, 2, 1), 0.0);  // a head-related rendering, not the panner

    Effect b(spatializer), c(spatializer);
    // By now a has run five blocks and stands at 1000 + 5 * 256 = 2280, while b and c were built
    // at 1000. Slot ages are only comparable on a common clock.
    b.state.currdsptick = c.state.currdsptick = a.state.currdsptick;
    ASSERT_EQ(b.process(out), 0);
    int32_t count = 0;
    spatialCount(&count);
    EXPECT_EQ(count, 2);
    // Both slots busy: c waits while a and b keep stamping, then steals a's slot once
    // a has been silent for more than a block.
    ASSERT_EQ(a.process(out), 0);
    // Without a slot c still succeeds, and it writes silence rather than leaving the buffer alone.
    ASSERT_EQ(c.process(out), 0);
    EXPECT_EQ(channelEnergy(out, 2, 0), 0.0);
    // Four blocks pass without a call to a, so its last stamp becomes stale.
    a.state.currdsptick += 4 * kBlock;
    b.state.currdsptick = c.state.currdsptick = a.state.currdsptick;
    // b goes first to renew its own stamp at the new tick; otherwise both slots would look
    // abandoned and c could take either.
    b.process(out);
    for (int k = 0; k < 3; ++k) ASSERT_EQ(c.process(out), 0);
    EXPECT_GT(channelEnergy(out, 2, 0), 0.0);
    // Still 2, because a stolen slot changes hands without adding a voice.
    EXPECT_EQ(c.parameter(8), 2.0f);

    // Four output channels: the last two stay zero.
    b.process(out, 4);
    EXPECT_GT(channelEnergy(out, 4, 0), 0.0);
    // Zero here means that the plug-in wrote the extra channels, since the buffer was filled with
    // -7 beforehand.
    EXPECT_EQ(channelEnergy(out, 4, 2), 0.0);
    EXPECT_EQ(channelEnergy(out, 4, 3), 0.0);
  }
  // Starts at -1 so that the 0 expected below must come from the export. All three instances were
  // released at the end of the block above.
  int32_t count = -1;
  spatialCount(&count);
  EXPECT_EQ(count, 0);
}

TEST_F(EngineHost, DistanceCurveAndParameters) {
  voiceLimit(2);
  Effect effect(spatializer);
  ASSERT_EQ(effect.created, 0);
  std::vector<float> out;
  effect.process(out);
  // Effect leaves this pointer null, so a value here was installed by the plug-in.
  auto curve = effect.spatial.distanceattenuationcallback;
  ASSERT_NE(curve, nullptr);
  float attenuation = 0;
  ASSERT_EQ(effect.definition->setfloatparameter(&effect.state, 0, 6.0f), 0);
  curve(&effect.state, 3, 0.25f, &attenuation);
  // Parameter 0 is a gain in decibels: 6 dB is 10^(6/20) = 1.99526, and the engine's own
  // attenuation of 0.25 is kept as a factor, giving about 0.4988.
  EXPECT_NEAR(attenuation, 0.25f * 1.9952623f, 1e-4f);
  ASSERT_EQ(effect.definition->setfloatparameter(&effect.state, 1, 1.0f), 0);  // "UseISq"
  curve(&effect.state, 3, 0.25f, &attenuation);
  // With parameter 1 on, the engine's 0.25 no longer counts and the gain alone remains.
  EXPECT_NEAR(attenuation, 1.9952623f, 1e-4f);
  EXPECT_EQ(effect.definition->setfloatparameter(&effect.state, 17, 1.0f), 1);
  float value = 0;
  EXPECT_EQ(effect.definition->getfloatparameter(&effect.state, 17, &value, nullptr), 1);
}

TEST_F(EngineHost, TheNinthAmbisonicInstanceIsRefused) {
  voiceLimit(2);
  // Held by pointer because the vector moves its elements when it grows, while each state points
  // into its own Effect.
  std::vector<std::unique_ptr<Effect>> decoders;
  for (int i = 0; i < 9; ++i) decoders.push_back(std::make_unique<Effect>(spatializer, true));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(decoders[std::size_t(i)]->created, 0) << i;
  EXPECT_EQ(decoders[8]->created, 1);
  int32_t count = 0;
  exported<decltype(&QuenbyXRAudio_Unity_GetAmbisonicSourceCount)>("QuenbyXRAudio_Unity_GetAmbisonicSourceCount")(&count);
  // Decoders count from their creation, before any block is processed, and the refused ninth is
  // left out.
  EXPECT_EQ(count, 8);
  std::vector<float> out;
  // A decoder takes four input channels, here all with the same tone.
  ASSERT_EQ(decoders[0]->process(out, 2, false, 4), 0);
  ASSERT_EQ(decoders[0]->process(out, 2, false, 4), 0);
  EXPECT_GT(channelEnergy(out, 2, 0), 0.0);
  EXPECT_EQ(decoders[0]->parameter(6), 1.0f);
}

TEST_F(EngineHost, TheReflectionEffectMixesTheReverbAndItsReleaseTurnsReflectionsOff) {
  voiceLimit(2);
  Effect voice(spatializer);
  ASSERT_EQ(voice.created, 0);
  voice.place(1, 0, 2);
  std::vector<float> out, bus;
  // On the heap so that it can be released in mid-case while the voice lives on.
  auto mixer = std::make_unique<Effect>(reflection);
  ASSERT_EQ(mixer->created, 0);
  ASSERT_EQ(mixer->definition->setfloatparameter(&mixer->state, 1, 1.0f), 0);  // reverb on
  double reverb = 0;
  // 30 blocks of 256 frames are 160 ms at 48 kHz. The voice runs before the mixer in each round,
  // and the energy is summed over all rounds, so the reverb may set in late.
  for (int b = 0; b < 30; ++b) {
    voice.process(out);
    std::vector<float> silence(2 * kBlock, 0.0f);
    bus.assign(2 * kBlock, 0.0f);
    // Both input and bus are silent beforehand, so any energy in the bus is reverb from the shared
    // context.
    ASSERT_EQ(mixer->definition->process(&mixer->state, silence.data(), bus.data(), kBlock, 2, 2), 0);
    reverb += channelEnergy(bus, 2, 0);
  }
  EXPECT_GT(reverb, 0.0);
  EXPECT_EQ(voice.parameter(7), 1.0f);  // early reflections switched on by the mixer
  mixer.reset();
  // One more block lets the voice pick up the change before its flags are read.
  voice.process(out);
  kyxAudioFlatContext* context = nullptr;
  ASSERT_EQ(exported<decltype(&kyxAudio_GetPluginContext)>("kyxAudio_GetPluginContext")(&context, 0), 0);
  uint32_t flags = 0;
  ASSERT_EQ(exported<decltype(&kyxAudio_GetAudioSourceFlags)>("kyxAudio_GetAudioSourceFlags")(context, 0, &flags), 0);
  // Masked so that the other flag bits may have any value.
  EXPECT_EQ(flags & 0x100u, 0x100u);
}

TEST_F(EngineHost, ScriptExports) {
  auto spectrum = exported<decltype(&QuenbyXRAudio_Unity_CalculateSpectrum)>("QuenbyXRAudio_Unity_CalculateSpectrum");
  const float ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  float magnitudes[5];
  ASSERT_EQ(spectrum(ones, 8, magnitudes), 0);
  // The result is scaled by the length: eight ones sum to 8, and 8 / 8 = 1 falls in bin 0. A
  // transform of n samples yields n / 2 + 1 magnitudes, here 5.
  EXPECT_NEAR(magnitudes[0], 1.0f, 1e-6f);
  for (int k = 1; k < 5; ++k) EXPECT_NEAR(magnitudes[k], 0.0f, 1e-6f);
  float tone[64], spectrum64[33];
  for (int i = 0; i < 64; ++i) tone[i] = std::cos(float(2 * M_PI * 4 * i / 64));
  ASSERT_EQ(spectrum(tone, 64, spectrum64), 0);
  // Four cycles in 64 samples land in bin 4. A real cosine of amplitude 1 splits evenly between
  // that bin and its mirror image, and the half is not doubled.
  EXPECT_NEAR(spectrum64[4], 0.5f, 1e-5f);
  EXPECT_EQ(spectrum(ones, 1, magnitudes), 2001);
  EXPECT_EQ(spectrum(nullptr, 8, magnitudes), 2001);
  EXPECT_EQ(exported<decltype(&QuenbyXRAudio_GetMaxNumSpatializedSounds)>("QuenbyXRAudio_GetMaxNumSpatializedSounds")(), 64);
  EXPECT_EQ(exported<decltype(&QuenbyXRAudio_Unity_UpdateRoomModel)>("QuenbyXRAudio_Unity_UpdateRoomModel")(), 0);
  for (const char* name : {"kyxAudio_Tamsfield_Init", "kyxAudio_Tamsfield_IsEnabled", "kyxAudio_Tamsfield_CloseFileWriters",
                           "kyxAudio_Tamsfield_SetInputWriterFilePath", "kyxAudio_Tamsfield_SetOutputWriterFilePath",
                           "QuenbyXRAudioUnity_kyxAudio_Tamsfield_Init",
                           "QuenbyXRAudioUnity_kyxAudio_Tamsfield_SetOutputWriterFilePath"})
    EXPECT_EQ(exported<int32_t (*)()>(name)(), 2019) << name;
  int32_t major = 0, minor = 0, patch = 0;
  exported<decltype(&QuenbyXRAudio_GetVersion)>("QuenbyXRAudio_GetVersion")(&major, &minor, &patch);
  EXPECT_EQ(minor, 91);
  float* buffer = nullptr;
  float* returned = exported<decltype(&QuenbyXRAudio_AllocBuffer)>("QuenbyXRAudio_AllocBuffer")(64, &buffer);
  // The buffer is handed out twice, as the result and through the argument, and must go back
  // through the library's own free function.
  EXPECT_EQ(returned, buffer);
  exported<decltype(&kyxAudio_FreeSamples)>("kyxAudio_FreeSamples")(buffer);
}

// The voice counts go to a profiler on loopback: a voice taken while the peer is
// connected sends the count (id 11), a release sends the count it ends (id 12), and
// a peer connecting later receives both again.
TEST_F(EngineHost, TheProfilerReceivesTheVoiceCounts) {
  voiceLimit(2);
  auto enable = exported<decltype(&QuenbyXRAudio_SetProfilerEnabled)>("QuenbyXRAudio_SetProfilerEnabled");
  Effect a(spatializer);
  ASSERT_EQ(a.created, 0);
  a.place(-2, 0, 0);
  std::vector<float> out;
  // Voice a is taken before the profiler is enabled, so the first count a client can see change is
  // the 2 caused by b.
  for (int b = 0; b < 2; ++b) ASSERT_EQ(a.process(out), 0);
  const uint16_t port = freeUdpPort();
  ASSERT_EQ(exported<decltype(&QuenbyXRAudio_SetProfilerPort)>("QuenbyXRAudio_SetProfilerPort")(port), 0);
  ASSERT_EQ(enable(1), 0);
  ASSERT_EQ(enet_initialize(), 0);
  std::set<std::string> received;
  // Blocks of `a` service the link; the client drains what came in.
  auto connectAndPump = [&](ENetHost* client, auto until) {
    // Gives up after 4000 rounds so that a lost message fails the check that follows instead of
    // hanging the case. An idle round waits up to 1 ms in the client.
    for (int round = 0; round < 4000 && !until(); ++round) {
      a.process(out);
      ENetEvent event;
      while (enet_host_service(client, &event, 1) > 0)
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          // The last byte of the packet is left out of the stored text.
          received.emplace(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength - 1);
          // ENet passes ownership of a received packet to the caller.
          enet_packet_destroy(event.packet);
        }
    }
  };
  auto connect = [&] {
    ENetHost* client = enet_host_create(nullptr, 1, 2, 0, 0);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    EXPECT_NE(enet_host_connect(client, &address, 2, 0), nullptr);
    // enet_host_connect only begins the handshake, which needs both ends serviced. This message
    // shows that the link is up; the caller then owns the host and has to destroy it.
    connectAndPump(client, [&] { return received.count("3:91.000000") != 0; });
    EXPECT_TRUE(received.count("3:91.000000"));
    return client;
  };
  auto got = [&](const char* text) { return [&received, text] { return received.count(text) != 0; }; };
  ENetHost* first = connect();
  {
    Effect b(spatializer);
    b.state.currdsptick = a.state.currdsptick;
    b.place(2, 0, 0);
    ASSERT_EQ(b.process(out), 0);
    connectAndPump(first, got("11:2.000000"));
    EXPECT_TRUE(received.count("11:2.000000"));
  }
  // The scope's end has released b. The message carries the count before the release, 2, not the 1
  // that remains.
  connectAndPump(first, got("12:2.000000"));
  EXPECT_TRUE(received.count("12:2.000000"));
  enet_host_destroy(first);

  // Without this the texts from the first client would satisfy every wait below at once.
  received.clear();
  ENetHost* second = connect();
  connectAndPump(second, [&] { return received.count("11:2.000000") && received.count("12:2.000000"); });
  EXPECT_TRUE(received.count("11:2.000000"));
  EXPECT_TRUE(received.count("12:2.000000"));
  enet_host_destroy(second);
  enet_deinitialize();
  // Switched off again because the plug-in's state outlives this case.
  EXPECT_EQ(enable(0), 0);
}

TEST_F(EngineHost, TwoAudioThreadsAndAScriptThread) {
  voiceLimit(2);
  std::atomic<bool> stop{false};
  std::thread script([&] {
    auto reflections = exported<decltype(&QuenbyXRAudio_Unity_SetReflectionModel)>("QuenbyXRAudio_Unity_SetReflectionModel");
    auto count = exported<decltype(&QuenbyXRAudio_Unity_GetSpatialSourceCount)>("QuenbyXRAudio_Unity_GetSpatialSourceCount");
    auto room = exported<decltype(&QuenbyXRAudio_Unity_GetRoomDimensions)>("QuenbyXRAudio_Unity_GetRoomDimensions");
    int32_t n = 0;
    float extents[3], walls[6], position[3];
    // The exports are called without a pause, so they overlap with creation, processing and
    // release on the audio threads.
    while (!stop) {
      reflections(0);
      count(&n);
      room(extents, walls, position);
    }
  });
  auto audio = [&](float side) {
    for (int round = 0; round < 3; ++round) {
      // Two threads with two instances each compete for two slots, and each round creates and
      // releases them while the other thread may be processing.
      Effect a(spatializer), b(spatializer);
      a.place(side, 0, 1);
      b.place(side, 1, -1);
      std::vector<float> out;
      for (int block = 0; block < 40; ++block) {
        EXPECT_EQ(a.process(out), 0);
        // b falls silent for its last nine blocks, 31 to 39, so its slot can go stale and be
        // taken.
        EXPECT_EQ(b.process(out, 2, block > 30), 0);
      }
    }
  };
  std::thread first(audio, -1.0f), second(audio, 1.0f);
  first.join();
  second.join();
  // Set only after both audio threads have ended, so the script thread runs beside them
  // throughout. It has to be joined before the flag it reads goes out of scope.
  stop = true;
  script.join();
}

}  // namespace
