// Creation, initialisation, shut-down and destruction of a flat context.
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>

#include "QuenbyXRAudioObjects.h"
#include "direct_renderer/memory.h"
#include "direct_renderer/signal_utils.h"
#include "dsp/fft/fft_setup.h"
#include "flat_api/clock.h"
#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"
#include "flat_api/listener_orientation.h"
#include "flat_api/lock.h"
#include "geometric/geometric_audio_context.h"
#include "geometric/room_ray_queries.h"
#include "object_api/api_support.h"

using namespace KyxHQ;

namespace {

// The helpers below log under the export's name, so a host sees which call failed rather than
// which internal step.
constexpr const char* kCreateName = "kyxAudio_CreateContextInternal";
constexpr const char* kInitializeName = "kyxAudio_InitializeContext";

// -1 means that no context has been created yet; firstCreationMutex guards it.
std::int64_t firstCreation = -1;
std::mutex firstCreationMutex;

std::uint16_t readX87ControlWord() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void writeX87ControlWord(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

// The context flags of the internal geometric context, in the order they are set.
struct FlagSetting {
  kyxAudioContextFlags flag;
  bool on;
};
// Flags 512, 4096 and 0x4000000 are absent because createInternalContext sets them separately, and
// mirrorSwitch changes them later.
constexpr FlagSetting kCreationFlags[] = {
    {1, false},        {1024, true},      {2, true},          {4, false},         {8, true},
    {16, false},       {32, true},        {64, true},         {128, true},        {256, true},
    {2048, true},      {0x4000, true},    {0x8000, false},    {0x10000, true},    {0x40000, true},
    {0x80000, true},   {0x100000, false}, {0x200000, false},  {0x400000, false},  {0x2000000, true},
    {0x1000000, false}, {0x8000000, true},
};

// Builds the geometric side in dependency order: context, flags, scene, listener. A failure
// returns at once and leaves the finished handles in c, where the caller's freeContext destroys
// them; handles not reached are still null.
std::int32_t createInternalContext(kyxAudioFlatContext* c) {
  kyxAudioContextConfiguration configuration;
  kyxa::kyxAudio_InitializeContextConfiguration(&configuration);
  configuration.firstCount = 4;
  configuration.secondCount = 1;
  configuration.thirdCount = 1;
  std::int32_t result = kyxa::kyxAudio_CreateContext2(&c->internalContext, &configuration);
  if (result != 0) {
    kyxa::logFlatError(kCreateName, "An error occured during context creation");
    return result;
  }
  for (const FlagSetting& s : kCreationFlags)
    if ((result = kyxa::kyxAudio_ContextSetFlag(c->internalContext, s.flag, s.on)) != 0) return result;
  // Flags 4096 and 0x4000000 follow their switches, whereas 512 is set on although the jitter
  // switch reads 0 in a new context.
  const FlagSetting mirrored[] = {{512, true}, {4096, c->on(kSwitchDiffraction)}, {0x4000000, c->on(kSwitchRayTraced)}};
  for (const FlagSetting& s : mirrored)
    if ((result = kyxa::kyxAudio_ContextSetFlag(c->internalContext, s.flag, s.on)) != 0) return result;
  if ((result = kyxa::kyxAudio_ContextSetPropertyf(c->internalContext, 13, 0.02f)) != 0) return result;
  if ((result = kyxa::kyxAudio_ContextSetPropertyf(c->internalContext, 16, 2.0f)) != 0) return result;
  const kyxAudioSceneConfiguration sceneConfiguration{};
  if ((result = kyxa::kyxAudio_CreateScene(c->internalContext, &c->scene, &sceneConfiguration)) != 0) {
    kyxa::logFlatError(kCreateName, "An error occured during context creation");
    return result;
  }
  float value = 0;
  kyxa::kyxAudio_ContextGetPropertyf(c->internalContext, 3, &value);
  // The count arrives as a float, so it is rounded rather than truncated: 7.9999 gives 8, not 7.
  c->bandCount = std::int32_t(std::lround(value));
  c->bands = std::make_unique<kyxa::FrequencyBands>(c->bandCount, 40.0f, 15000.0f);
  // Reset so that the band count cannot be taken for the order if the next read leaves value
  // unwritten.
  value = 0;
  kyxa::kyxAudio_ContextGetPropertyf(c->internalContext, 4, &value);
  c->irOrder = std::int32_t(std::lround(value));
  const kyxAudioListenerConfiguration listenerConfiguration{91, {7, 4}};
  result = kyxa::kyxAudio_CreateListener(c->internalContext, &c->listener, &listenerConfiguration);
  // Each step runs only if the ones before it succeeded, so the first error code survives to the
  // single log line and the return.
  if (result == 0) result = kyxa::kyxAudio_ListenerSetPropertyf(c->listener, 9, 1.0f);
  if (result == 0) result = kyxa::kyxAudio_ListenerSetPropertyf(c->listener, 2, 0.0f);
  if (result == 0) result = kyxa::kyxAudio_SceneAddListener(c->scene, c->listener);
  if (result != 0) kyxa::logFlatError(kCreateName, "An error occured during context creation");
  return result;
}

// Destroys in the reverse order of creation. The null tests let it take a half-built context, and
// clearing the handles makes a second call do nothing.
void destroyInternalContext(kyxAudioFlatContext* c) {
  if (c->listener) kyxa::kyxAudio_DestroyListener(c->listener);
  if (c->scene) kyxa::kyxAudio_DestroyScene(c->scene);
  if (c->internalContext) kyxa::kyxAudio_DestroyContext2(c->internalContext);
  c->listener = nullptr;
  c->scene = nullptr;
  c->internalContext = nullptr;
}

// Final teardown, also used when creation fails midway. It does not release what initialisation
// built, so an initialised context must go through kyxAudio_ShutdownContext first. The caller must
// not hold the lock, which is destroyed here. Control words belong to a thread, so the saved modes
// are restored on the thread that calls this.
void freeContext(kyxAudioFlatContext* c) {
  if (c->controlWordsSaved) {
    // Rounding (and, for SSE, flush-to-zero and denormals-are-zero) as the creator had them.
    const std::uint16_t x87 = readX87ControlWord();
    // Only bits 10 and 11, the rounding field, are taken from the saved word; precision and
    // exception masks stay as they are now. A current 0x0F7F with a saved 0x037F gives 0x037F.
    writeX87ControlWord(std::uint16_t((x87 & ~0x0C00u) | (c->savedControlWord & 0x0C00u)));
    // In order: the rounding field, flush-to-zero and denormals-are-zero bits of the SSE control
    // register.
    constexpr std::uint32_t kSseModes = 0x6000u | 0x8000u | 0x0040u;
    _mm_setcsr((_mm_getcsr() & ~kSseModes) | (c->savedSseControl & kSseModes));
    c->controlWordsSaved = false;
  }
  destroyInternalContext(c);
  // The profiler is still null when creation failed before making it.
  if (c->profiler) c->profiler->shutdown();
  kyxa::FlatLock* lock = c->lock;
  c->lock = nullptr;
  kyxa::destroyLock(lock);
  delete c;
}

// Zeroed so that a block read before its first write is silence. False means the allocation
// failed.
bool allocateBlock(kyxa::AlignedArray<float>& block, std::size_t count) {
  if (!block.resize(count)) return false;
  std::fill(block.data(), block.data() + count, 0.0f);
  return true;
}

// Returns 0 for a usable configuration. It touches no context, so a refusal leaves the caller's
// context as it was.
std::int32_t checkConfiguration(const kyxAudioFlatConfiguration* configuration) {
  if (!configuration) return invalidParameter(kInitializeName);
  // The structure's size doubles as its version: a host built against a different layout is
  // refused before any other field is read.
  if (configuration->size != sizeof(kyxAudioFlatConfiguration)) {
    kyxa::logFlatError(kInitializeName, "Bad configuration version");
    return kFlatInvalid;
  }
  if (configuration->MaxNumSources < 1) {
    kyxa::logFlatError(kInitializeName, "MaxNumSources must be > 0");
    return kFlatInvalid;
  }
  const std::int32_t rate = configuration->sampleRate, length = configuration->bufferLength;
  if (rate < 16000 || rate > 48000) {
    kyxa::logFlatError(kInitializeName, "Invalid sample rate: %d! (Expected range %d - %d)", rate, 16000, 48000);
    return kFlatInvalid;
  }
  if (length < 128 || length > 65536) {
    kyxa::logFlatError(kInitializeName, "Invalid buffer length: %d! (Expected range %d - %d)", length, 128, 65536);
    return kFlatInvalid;
  }
  // A buffer may last one second at most: 48000 frames at 48000 Hz pass, 48001 do not. With the
  // rate capped at 48000, this test decides before the limit of 65536 is ever reached.
  if (length > rate) {
    kyxa::logFlatError(kInitializeName, "Invalid buffer length: %2.f seconds! (Must be less than %2.f seconds)",
                       double(length) / rate, 1.0);
    return kFlatInvalid;
  }
  return 0;
}

// The per-voice renderer objects and the blocks of the voices' road.
std::int32_t buildVoices(kyxAudioFlatContext* c, std::int32_t voices, std::int32_t length) {
  // A length of 192 gets a transform sized from itself; every other length uses 256, twice the 128
  // given to the convolvers below.
  const std::int32_t fftSize = length == 192 ? 2 * nextFFTSize(192) : 256;
  c->voiceRenderers.clear();
  c->voiceFft = kyxa::fft::createSetup(fftSize, 0);
  // Made once, ahead of the loop, because every voice's convolver is given this set-up and these
  // scratch rows.
  if (!c->voiceFft || c->voiceScratch.create(processMemory(), fftSize) != 0) return kFlatOutOfMemory;
  for (std::int32_t v = 0; v < voices; ++v) {
    auto voice = std::make_unique<VoiceRenderer>();
    voice->state.rangeNear = 1;
    voice->state.rangeFar = 400;
    voice->state.attenuationMode = 0;
    voice->state.modeGain = 1;
    voice->state.radius = 0;
    // The reciprocal of the range's width, 400 - 1 = 399, so it has to change whenever rangeNear
    // or rangeFar does.
    voice->state.rangeScale = 1.0f / 399.0f;
    voice->convolver.initialize(length, 128, 1);
    // This voice is not in voiceRenderers yet, so its convolver is released here;
    // releaseInitialised takes care of the ones already pushed.
    if (voice->convolver.allocate(processMemory(), c->voiceFft, &c->voiceScratch) != 0) {
      voice->convolver.release();
      return kFlatOutOfMemory;
    }
    c->voiceRenderers.push_back(std::move(voice));
  }
  // Every slot starts from defaults, so parameters set before a shutdown do not survive into the
  // next initialisation.
  c->voices.assign(std::size_t(voices), VoiceParameters{});
  if (!c->rendererScratch.resize(std::size_t(length))) return kFlatOutOfMemory;
  // The renderer gets the address of the lock pointer, not the lock itself, so that address stays
  // good for as long as the context lives, even if the pointer is cleared.
  std::int32_t result = c->renderer->initialize(c->sampleRate, length, c->rendererScratch.data(), &c->lock);
  if (result != 0) return result;
  // Binding waits until the renderer has been initialised successfully.
  for (auto& voice : c->voiceRenderers) voice->state.bind(c->renderer.get(), &c->lock);
  // This forward is what toRenderer makes of the host's (0, 0, -1).
  const float forward[3] = {0, 0, 1}, up[3] = {0, 1, 0};
  orientListener(*c->renderer, forward, up);
  return 0;
}

// Sizes the audio blocks up front. Those with 4 * n hold four values per frame, so a length of 512
// takes 2048 floats. The first failure ends the chain; blocks already sized stay with the context
// and are resized by the next attempt.
std::int32_t buildBlocks(kyxAudioFlatContext* c, std::int32_t voices, std::int32_t length, std::int32_t rate) {
  const std::size_t n = std::size_t(length);
  if (!allocateBlock(c->leftScratch, n) || !allocateBlock(c->rightScratch, n) || !allocateBlock(c->reverbInput, n) ||
      !allocateBlock(c->silence, n) || !allocateBlock(c->reverbBands, 4 * n) ||
      !allocateBlock(c->propagationBlock, 4 * n) || !allocateBlock(c->ambiBlock, 4 * n) ||
      !allocateBlock(c->decodedLeft, n) || !allocateBlock(c->decodedRight, n))
    return kFlatOutOfMemory;
  if (!c->reverbSendRing.construct(1, rate) || !c->reflectionRing.construct(4, rate)) return kFlatOutOfMemory;
  // One bit per voice, 32 to a word. The extra word covers the remainder: 33 voices need 2 words
  // and get 2, while 64 need 2 and get 3.
  c->voiceDone.assign(std::size_t(voices / 32 + 1), 0u);
  return 0;
}

std::int32_t buildInternalSources(kyxAudioFlatContext* c, std::int32_t voices, std::int32_t length) {
  std::int32_t result = kyxa::kyxAudio_SetSampleRate(c->internalContext, std::uint32_t(c->sampleRate));
  if (result != 0) return result;
  // Filled with nulls first, so that after a failure partway releaseInitialised can tell created
  // sources from slots never reached.
  c->internalSources.assign(std::size_t(voices), nullptr);
  const kyxAudioSourceConfiguration configuration{552, {1, 1}};
  // Taken by reference because kyxAudio_CreateSource writes the handle straight into the slot.
  for (kyxAudioSource2_*& source : c->internalSources) {
    if ((result = kyxa::kyxAudio_CreateSource(c->internalContext, &source, &configuration)) != 0) return result;
    if ((result = kyxa::kyxAudio_SourceSetFlag(source, 1, 0)) != 0) return result;
    if ((result = kyxa::kyxAudio_SourceSetAttenuation(source, 4, nullptr)) != 0) return result;
    // The range 1 to 400 and radius 0 set here equal the defaults of VoiceParameters, so source
    // and voice slot start out agreeing.
    if ((result = kyxa::kyxAudio_SourceSetPropertyf(source, 8, 1.0f)) != 0) return result;
    if ((result = kyxa::kyxAudio_SourceSetPropertyf(source, 9, 400.0f)) != 0) return result;
    if ((result = kyxa::kyxAudio_SourceSetPropertyf(source, 2, 0.0f)) != 0) return result;
    if ((result = kyxa::kyxAudio_SceneAddSource(c->scene, source)) != 0) return result;
    // Its blocks' first write comes from the audio thread, whenever reflections or the
    // reverb are switched on under propagation.
    if (!kyxa::api::contextOf(c->internalContext)->prepareSourceInput(source, std::uint64_t(length)))
      return kFlatOutOfMemory;
  }
  return 0;
}

// The binaural decoder, the reverb send's band split and the shared reverb's lines.
std::int32_t buildDecoder(kyxAudioFlatContext* c, std::int32_t length, std::int32_t rate) {
  // Runs after buildVoices because the block length and the HRTF set used here come from the
  // initialised renderer.
  c->decoderFft = kyxa::fft::createSetup(2 * nextFFTSize(std::max(256, c->renderer->blockLength)), 0);
  if (!c->decoderFft) return kFlatOutOfMemory;
  c->decoder = std::make_unique<xr::audio::AmbisonicBinauralDecoder>();
  const std::int32_t result =
      c->decoder->initialize(processMemory(), c->decoderFft, c->renderer->hrtfManager.current(), 1, 2, length);
  if (result != 0) return result;
  // The fade may not outlast a block and is capped at 256 frames: a length of 192 caps it at 192,
  // a length of 1024 at 256. A fade that is already shorter is kept.
  if (c->decoder->convolver() && std::min(256, length) < c->decoder->convolver()->fadeLength)
    c->decoder->convolver()->fadeLength = std::min(256, length);
  c->decoderSetUp = false;
  c->crossover.design(kyxa::engineBands(), float(rate));
  c->crossoverState.clear();
  // The shared reverb's lines are sized here, on the host's thread, so that the block
  // that first mixes the reverb in allocates nothing.
  return c->sharedReverb.sizeLines(float(rate), c->reverbGenerator) ? 0 : kFlatOutOfMemory;
}

// Undoes initialisation, whether complete or failed partway, by skipping whatever was not built.
// The geometric context, scene and listener stay alive, so the same context can be initialised
// again.
void releaseInitialised(kyxAudioFlatContext* c) {
  // Finishes any scene update first, before the sources it could be working on are destroyed.
  if (c->scene) kyxa::kyxAudio_SceneFinishUpdate(c->scene);
  for (kyxAudioSource2_* source : c->internalSources)
    if (source) kyxa::kyxAudio_DestroySource(source);
  c->internalSources.clear();
  if (c->internalContext) kyxa::kyxAudio_ContextDeinitialize(c->internalContext);
  // The decoder was given decoderFft, so it goes before the set-up is destroyed.
  c->decoder.reset();
  if (c->decoderFft) kyxa::fft::destroySetup(c->decoderFft);
  c->decoderFft = nullptr;
  c->voiceDone.clear();
  c->voices.clear();
  c->reverbSendRing.release();
  c->reflectionRing.release();
  // Convolvers are released before the scratch rows and the transform set-up that they share.
  for (auto& voice : c->voiceRenderers) voice->convolver.release();
  c->voiceRenderers.clear();
  c->voiceScratch.rows.release();
  if (c->voiceFft) kyxa::fft::destroySetup(c->voiceFft);
  c->voiceFft = nullptr;
  // The renderer outlives this call, so it must not keep pointing at the scratch block, which the
  // next initialisation may reallocate.
  c->renderer->scratch = nullptr;
}

}  // namespace

float KyxHQ::contextClock() {
  const std::int64_t now = kyxa::readPerformanceCounter();
  // The counter is read before the lock is taken, so a thread that loses the race may hold a time
  // slightly before firstCreation; the integer division turns that small negative difference into
  // 0.
  std::lock_guard<std::mutex> guard(firstCreationMutex);
  if (firstCreation < 0) firstCreation = now;
  // Integer division drops the fraction: 2.9 seconds gives 2.
  return float((now - firstCreation) / kyxa::readPerformanceFrequency());
}

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateContext(kyxAudioFlatContext** context,
                                                      const kyxAudioFlatConfiguration* configuration) {
  return kyxAudio_CreateContextInternal(context, configuration, 0);
}

// Creates the context and, given a configuration, initialises it too. Until the geometric side is
// complete, any failure frees everything and leaves *context unwritten. The last parameter is
// ignored.
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_CreateContextInternal(kyxAudioFlatContext** context,
                                                              const kyxAudioFlatConfiguration* configuration,
                                                              int32_t) {
  if (!context) return invalidParameter(kCreateName);
  auto* c = new (std::nothrow) kyxAudioFlatContext;
  if (!c) return kFlatOutOfMemory;
  try {
    // Nothing else has been attached yet, so a plain delete is enough here; later failures go
    // through freeContext.
    if (!kyxa::createLock(&c->lock)) {
      delete c;
      return kFlatOutOfMemory;
    }
    // The only switch that starts on. It is copied to the renderer by hand below because
    // mirrorSwitch runs only from kyxAudio_Enable.
    c->switches[kSwitchDistanceGains] = 1;
    c->renderer = std::make_unique<RendererState>();
    c->renderer->hrtfManager.distanceGains = c->on(kSwitchDistanceGains);
    c->renderer->hrtfManager.nearFieldShelf = c->on(kSwitchNearFieldShelf);
    c->clock = contextClock();
    c->profiler = std::make_unique<ProfilerLink>();
    c->renderer->room.setContextDefaults();
    c->renderer->room.dimensions[0] = 8;
    c->renderer->room.dimensions[1] = 3;
    c->renderer->room.dimensions[2] = 5;
    RoomAnalyzer& analyzer = c->renderer->roomAnalyzer;
    // Copied after the room's defaults and dimensions are set, so smoothing starts from the 8 x 3
    // x 5 room instead of drifting towards it.
    analyzer.smoothed = c->renderer->currentRoom();
    analyzer.smoothed.followListener = false;
    analyzer.contextClutter = c->clutter;
    c->reflectionModel = 2;
    c->savedControlWord = readX87ControlWord();
    c->savedSseControl = _mm_getcsr();
    // Set only once both words are stored, so a failure before this point restores nothing.
    c->controlWordsSaved = true;
    c->wallDecoder.build();
    const std::int32_t result = createInternalContext(c);
    if (result != 0) {
      freeContext(c);
      return result;
    }
    c->listenerChannels = 4;
    c->geometryCount = 0;
    // Needs the scene, hence its place after createInternalContext. The analyzer keeps a pointer
    // to this member, so the context must stay at its address.
    c->roomRays = kyxa::sceneRayQueries(c->scene);
    analyzer.raycast = roomRaycastCallback;
    analyzer.userData = &c->roomRays;
    *context = c;
  } catch (...) {
    freeContext(c);
    return kFlatOutOfMemory;
  }
  // A null configuration is valid and leaves a created context for a later
  // kyxAudio_InitializeContext.
  if (!configuration) return 0;
  // If this fails, *context already holds a live context, which the host can initialise again or
  // must destroy.
  const std::int32_t result = kyxAudio_InitializeContext(*context, configuration);
  if (result != 0) kyxa::logFlatError(kCreateName, "An error occured during initialization");
  return result;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_InitializeContext(kyxAudioFlatContext* context,
                                                          const kyxAudioFlatConfiguration* configuration) {
  if (!context) return invalidParameter(kInitializeName);
  if (context->initialised.load()) {  // the host shuts the context down first
    kyxa::logFlatError(kInitializeName, "Context already initialized");
    return kFlatUnsupported;
  }
  if (const std::int32_t refused = checkConfiguration(configuration)) return refused;
  // Has to come before the guard, which would otherwise be holding the lock being destroyed.
  // Nothing here creates the lock again, so it stays absent through later shutdowns and
  // initialisations.
  if (configuration->flags & 0x10) {
    kyxa::FlatLock* lock = context->lock;
    context->lock = nullptr;
    kyxa::destroyLock(lock);
  }
  kyxa::FlatLockGuard guard(context->lock);
  kyxAudioFlatContext* c = context;
  const std::int32_t voices = configuration->MaxNumSources, length = configuration->bufferLength;
  c->sampleRate = configuration->sampleRate;
  try {
    std::int32_t result = buildVoices(c, voices, length);
    if (result == 0) result = buildBlocks(c, voices, length, c->sampleRate);
    if (result == 0) {
      result = buildInternalSources(c, voices, length);
      if (result != 0) kyxa::logFlatError(kInitializeName, "An error occured during initialization");
    }
    // Follows the sample rate and the sources, and is undone by kyxAudio_ContextDeinitialize in
    // releaseInitialised.
    if (result == 0) result = kyxa::kyxAudio_ContextInitialize(c->internalContext);
    if (result == 0) result = buildDecoder(c, length, c->sampleRate);
    if (result != 0) {
      // One rollback serves every stage, so a failed call leaves the context uninitialised and
      // ready for another try.
      releaseInitialised(c);
      return result;
    }
  } catch (...) {
    // The vectors and make_unique can throw, and an exception must not leave an extern "C"
    // function.
    releaseInitialised(c);
    return kFlatOutOfMemory;
  }
  c->bufferLength = length;
  // In seconds: 480 frames at 48000 Hz last 0.01.
  c->bufferDuration = float(length) / float(c->sampleRate);
  c->voiceCount = voices;
  c->updatePeriod = 0.02f;
  c->reverbTail = 0;
  c->frameCounter = 0;
  c->decoderActive = false;
  c->propagationWritten = false;
  c->untracedSeconds = INFINITY;
  c->blocksSinceHostStep = INFINITY;
  // Set last, so a thread that sees true also sees the fields written above.
  c->initialised.exchange(true);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ShutdownContext(kyxAudioFlatContext* context) {
  if (!context) return 0;
  // kyxAudio_DestroyContext calls in here with the lock already held, so one thread must be able
  // to take it twice.
  kyxa::FlatLockGuard guard(context->lock);
  // The exchange hands back the old value, so only the first of several calls releases anything;
  // the rest return success.
  if (!context->initialised.exchange(false)) return 0;
  releaseInitialised(context);
  context->voiceCount = 0;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT void kyxAudio_DestroyContext(kyxAudioFlatContext* context) {
  if (!context) {
    invalidParameter("kyxAudio_DestroyContext");
    return;
  }
  {
    // The inner scope makes the guard let go before freeContext destroys the lock; a guard living
    // to the end of the function would unlock a lock that no longer exists.
    kyxa::FlatLockGuard guard(context->lock);
    kyxAudio_ShutdownContext(context);
  }
  freeContext(context);
}

}  // extern "C"
