#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "QuenbyXRAudio.h"
#include "direct_renderer/ambisonic_decoder.h"
#include "direct_renderer/band_filters.h"
#include "direct_renderer/block_convolver.h"
#include "direct_renderer/renderer_state.h"
#include "direct_renderer/room_ray.h"
#include "direct_renderer/send_ring.h"
#include "direct_renderer/shared_reverb.h"
#include "direct_renderer/voice_state.h"
#include "flat_api/profiler_link.h"
#include "platform/frequency_bands.h"
#include "platform/locks.h"
#include "platform/memory.h"
#include "platform/random.h"

struct kyxAudioContext_;
struct kyxAudioScene_;
struct kyxAudioListener_;
struct kyxAudioSource2_;

namespace kyxa {
struct FlatLock;
}

namespace KyxHQ {

// Voice flag bits of the flat interface (named in its header).
enum VoiceFlag : std::uint32_t {
  kVoiceShortFade = KYX_AUDIO_FLAT_VOICE_SHORT_FADE,
  kVoiceLongFade = KYX_AUDIO_FLAT_VOICE_LONG_FADE,
  kVoiceAbsoluteDelays = KYX_AUDIO_FLAT_VOICE_ABSOLUTE_DELAYS,
  kVoiceNoReflections = KYX_AUDIO_FLAT_VOICE_NO_REFLECTIONS,
  kVoiceDirectivity = KYX_AUDIO_FLAT_VOICE_DIRECTIVITY,
  kVoiceAmbisonicDirect = KYX_AUDIO_FLAT_VOICE_AMBISONIC_DIRECT,
  kVoiceDirectOff = KYX_AUDIO_FLAT_VOICE_DIRECT_OFF,
};

// One voice slot's parameters as the host set them; positions and distances in metres.
struct VoiceParameters {
  float position[3] = {};
  float forward[3] = {0, 0, -1};
  float up[3] = {0, 1, 0};
  float directivityIntensity = 1;
  std::int32_t directivityPattern = 1;
  std::uint32_t flags = 0;
  std::int32_t attenuationMode = 0;
  float radius = 0;
  float nearFieldDistance = 1;
  float hrtfIntensity = 1;
  float reflectionsSend = 1;
  float reverbSend = 1;
  float attenuationGain = 1;
  float rangeMin = 1, rangeMax = 400;
  std::int32_t tailSamples = 0;
  bool dirty = true;
};

// The per-voice renderer objects of an initialised context.
struct VoiceRenderer {
  VoiceState state;
  xr::audio::BlockConvolver convolver;
  float reverbGain = 0;           // the reverb send's gain of the last block
  std::int32_t reverbDelay = -1;  // its delay in frames; -1 before the first send

  // Asks the cache for what the voice's next block touches: a host renders its voices
  // in order, so each voice's block fetches the next one's while it computes.
  void prefetch() {
    state.prefetch();
    convolver.prefetch();
  }
};

struct PerformanceCounter {
  std::int64_t count = 0;
  std::int64_t ticks = 0;
};

}  // namespace KyxHQ

// Switch indexes of kyxAudio_Enable (named in the header).
enum FlatSwitch : int {
  kSwitchReflections = KYX_AUDIO_FLAT_SWITCH_REFLECTIONS,
  kSwitchReverb = KYX_AUDIO_FLAT_SWITCH_REVERB,
  kSwitchJitter = KYX_AUDIO_FLAT_SWITCH_JITTER,
  kSwitchCounters = KYX_AUDIO_FLAT_SWITCH_COUNTERS,
  kSwitchRefused = KYX_AUDIO_FLAT_SWITCH_REFUSED_6,
  kSwitchDiffraction = KYX_AUDIO_FLAT_SWITCH_DIFFRACTION,
  kSwitchRayTraced = KYX_AUDIO_FLAT_SWITCH_RAY_TRACED,
  kSwitchDistanceGains = KYX_AUDIO_FLAT_SWITCH_DISTANCE_GAINS,
  kSwitchNearFieldShelf = KYX_AUDIO_FLAT_SWITCH_NEAR_FIELD_SHELF,
};

// The flat interface's context: voice slots, the direct renderer, the shared reverb
// and decoder, the profiler link and the internal geometric context.
struct kyxAudioFlatContext {
  KyxHQ::PerformanceCounter counters[2];
  std::int32_t sampleRate = 0;
  std::int32_t bufferLength = 0;
  float bufferDuration = 0;
  float unitScale = 1;
  std::int32_t voiceCount = 0;
  std::vector<KyxHQ::VoiceParameters> voices;
  std::uint8_t switches[12] = {};
  kyxa::AlignedArray<float> leftScratch, rightScratch, silence, reverbInput;
  std::int32_t bounceCount = 24;
  KyxHQ::SendRing reverbSendRing;
  KyxHQ::SendRing reflectionRing;
  std::vector<std::uint32_t> voiceDone;
  bool propagationWritten = false;
  std::int32_t reverbTail = 0;
  bool decoderActive = false;
  float updatePeriod = 0.02f;
  std::int32_t frameCounter = 0;
  std::unique_ptr<KyxHQ::RendererState> renderer;
  std::vector<std::unique_ptr<KyxHQ::VoiceRenderer>> voiceRenderers;
  // The voices' convolvers share one transform set-up and their scratch rows: a
  // context's voices render one at a time.
  kyxa::fft::Setup* voiceFft = nullptr;
  xr::audio::ConvolverScratch voiceScratch;
  kyxa::AlignedArray<float> rendererScratch;
  std::unique_ptr<KyxHQ::ProfilerLink> profiler;
  kyxa::FlatLock* lock = nullptr;
  float clock = 0;
  // Seconds of a host's non-real-time steps since the last one that traced (infinite
  // before it), and of blocks since the host's last step (infinite before it).
  float untracedSeconds = INFINITY;
  float blocksSinceHostStep = INFINITY;
  std::int32_t reflectionModel = 2;
  kyxAudioContext_* internalContext = nullptr;
  kyxAudioScene_* scene = nullptr;
  kyxAudioListener_* listener = nullptr;
  std::vector<kyxAudioSource2_*> internalSources;
  std::int32_t listenerChannels = 4;
  std::int32_t bandCount = 0;
  std::unique_ptr<kyxa::FrequencyBands> bands;
  std::int32_t irOrder = 0;
  std::int32_t geometryCount = 0;
  // Mesh uploads run outside the lock, one at a time and in the order they asked:
  // they share the internal context's mesh workers.
  kyxa::TurnLock uploads;
  // The internal scene's ray queries, the user data of the dynamic room's own ray cast.
  KyxHQ::SceneRayQueries roomRays;
  // The shared reverb and what feeds it.
  KyxHQ::SharedReverb sharedReverb;
  KyxHQ::WallDecoder wallDecoder;
  kyxa::Random reverbGenerator = KyxHQ::SharedReverb::initialGenerator();
  kyxa::CrossoverFilterBank crossover;
  kyxa::CrossoverState crossoverState;
  kyxa::AlignedArray<float> reverbBands;   // bufferLength x 4 lanes
  float reverbLength = 0;
  float clutter[4] = {};
  std::unique_ptr<xr::audio::AmbisonicBinauralDecoder> decoder;
  kyxa::fft::Setup* decoderFft = nullptr;
  bool decoderSetUp = false;
  kyxa::AlignedArray<float> ambiBlock, propagationBlock, decodedLeft, decodedRight;
  std::atomic<bool> initialised{false};
  std::uint32_t savedControlWord = 0, savedSseControl = 0;
  bool controlWordsSaved = false;

  bool propagationActive() const { return reflectionModel == 3 || (reflectionModel == 2 && geometryCount != 0); }
  bool on(int index) const { return switches[index] != 0; }
};

namespace KyxHQ {

// Result codes of the flat interface.
inline constexpr std::int32_t kFlatFailed = 2000;
inline constexpr std::int32_t kFlatInvalid = 2001;
inline constexpr std::int32_t kFlatNotInitialised = 2005;
inline constexpr std::int32_t kFlatOutOfMemory = 2017;
inline constexpr std::int32_t kFlatMeshFailed = 2018;
inline constexpr std::int32_t kFlatUnsupported = 2019;

// The common refusals, logged under the export's name.
std::int32_t invalidParameter(const char* name);
std::int32_t notInitialised(const char* name);

// The renderer's view of a host vector (z negated) and back.
inline void toRenderer(const float in[3], float out[3]) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = -in[2];
}

// Sanitises a host position: false for an infinite component; NaN and subnormal
// components become 0, the rest are clamped to ±1e20.
bool sanitisePosition(float x, float y, float z, float out[3]);

// Whole seconds since the process's first context creation.
float contextClock();

// The room model hand-over of a frame's first voice, and the non-real-time update.
std::int32_t updateRoomNonRealtime(kyxAudioFlatContext* context, float elapsedSeconds);

}  // namespace KyxHQ
