// The reflection model and the room-model updates: the propagation hand-over at the
// start of a frame and the room analyzer's step.
#include <algorithm>
#include <cmath>

#include "QuenbyXRAudioObjects.h"
#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"
#include "flat_api/lock.h"
#include "geometric/geometric_audio_context.h"
#include "object_api/api_support.h"

using namespace KyxHQ;

namespace {

constexpr const char* kUpdateFailed = "An error occured while updating propagation system";

// For how long after a host's non-real-time step the blocks' own updates leave the
// tracing to the host's steps (seconds of blocks).
constexpr float kHostStepWindow = 1.0f;

// An update of the internal scene that traces nothing: its synchronous step.
std::int32_t publishStep(kyxAudioFlatContext* c, float elapsedSeconds) {
  return kyxa::api::contextOf(c->internalContext)->publishSceneStep(elapsedSeconds, c->scene) ? 0 : kFlatFailed;
}

// A synchronous update of the internal scene by elapsed seconds. A host's step
// (hostStep) traces only once the steps since the last one that traced fill the
// engine's update interval, within which the real-time road never traces either: a
// full update costs the same for any elapsed time. The steps before only publish.
std::int32_t updateSceneBlocking(kyxAudioFlatContext* c, float elapsedSeconds, bool hostStep) {
  bool trace = true;
  if (hostStep) {
    float interval = 0;
    kyxa::kyxAudio_ContextGetPropertyf(c->internalContext, 20, &interval);
    c->untracedSeconds += std::max(elapsedSeconds, 0.0f);
    trace = !(c->untracedSeconds < interval);
    c->blocksSinceHostStep = 0;
  }
  if (trace) {
    c->untracedSeconds = 0;
    return kyxa::kyxAudio_SceneUpdate(c->scene, elapsedSeconds);
  }
  return publishStep(c, elapsedSeconds);
}

}  // namespace

namespace KyxHQ {

std::int32_t updateRoomNonRealtime(kyxAudioFlatContext* c, float elapsedSeconds) {
  constexpr const char* kName = "kyxAudio_UpdateRoomModelInternalNonRealtime";
  if (!c) return invalidParameter(kName);
  if (!c->initialised) return notInitialised(kName);
  RendererState& r = *c->renderer;
  if (r.roomAnalyzer.active && c->reflectionModel != 0) {
    // Its rays walk the scene's meshes, which uploads and mesh reads swap under this lock.
    kyxa::Mutex& meshes = kyxa::api::contextOf(c->internalContext)->publishLock();
    meshes.lock();
    r.roomAnalyzer.update(r.listenerPosition, elapsedSeconds);
    meshes.unlock();
    r.activeRoom = &r.roomAnalyzer.smoothed;
  }
  bool changed = false;
  for (int b = 0; b < 4; ++b) {
    changed = changed || r.room.clutter[b] != c->clutter[b];
    r.room.clutter[b] = c->clutter[b];
  }
  if (changed) r.room.dirty = true;
  return 0;
}

}  // namespace KyxHQ

namespace {

// The blocking update of both exports: the scene's (a host's step when hostStep) and
// the dynamic room's, under the lock for the whole update.
std::int32_t updateRoomBlocking(kyxAudioFlatContext* context, float elapsedSeconds, bool hostStep) {
  constexpr const char* kName = "kyxAudio_UpdateRoomModelBlockingNonRealTime";
  if (!context) return invalidParameter(kName);
  kyxa::FlatLockGuard guard(context->lock);  // serialised with rendering and the setters
  if (!context->initialised) return notInitialised(kName);
  if (kyxa::kyxAudio_ContextSetFlag(context->internalContext, 2, context->propagationActive()) != 0)
    kyxa::logFlatError(kName, kUpdateFailed);
  if (updateSceneBlocking(context, elapsedSeconds, hostStep) != 0) kyxa::logFlatError(kName, kUpdateFailed);
  updateRoomNonRealtime(context, elapsedSeconds);
  return 0;
}

}  // namespace

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetReflectionModel(kyxAudioFlatContext* context, uint32_t model) {
  constexpr const char* kName = "kyxAudio_SetReflectionModel";
  if (!context || model > 3) return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  kyxa::FlatLockGuard guard(context->lock);
  RendererState& r = *context->renderer;
  r.roomAnalyzer.active = model == 1;
  if (model != 1) r.activeRoom = nullptr;
  context->reflectionModel = int32_t(model);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_UpdateRoomModelAsync(kyxAudioFlatContext* context, int32_t, int32_t) {
  constexpr const char* kName = "kyxAudio_UpdateRoomModelAsync";
  if (!context) return invalidParameter(kName);
  kyxa::FlatLockGuard guard(context->lock);  // the audio thread runs it too, each frame
  if (!context->initialised) return notInitialised(kName);
  if (!context->propagationActive()) return 0;
  if (kyxa::kyxAudio_ContextSetFlag(context->internalContext, 2, 1) != 0) kyxa::logFlatError(kName, kUpdateFailed);
  for (int32_t v = context->voiceCount - 1; v >= 0; --v) {
    VoiceParameters& voice = context->voices[std::size_t(v)];
    if (!voice.dirty) continue;
    voice.dirty = false;
    VoiceState& s = context->voiceRenderers[std::size_t(v)]->state;
    const float position[3] = {voice.position[0], voice.position[1], -voice.position[2]};
    s.setPosition(position);
    const float d = s.distance;
    kyxa::kyxAudio_SourceSetPropertyf(context->internalSources[std::size_t(v)], 12,
                                      s.attenuation() * s.modeGain * s.reverbSend / std::sqrt(1 / (d * d + 1)));
  }
  context->blocksSinceHostStep += context->bufferDuration;
  // While a host steps the propagation itself its steps trace: a block's update then
  // only publishes the voices handed over.
  const int32_t result = context->blocksSinceHostStep < kHostStepWindow
                             ? publishStep(context, context->bufferDuration)
                             : kyxa::kyxAudio_SceneUpdateAsync(context->scene, context->bufferDuration);
  if (result != 0) kyxa::logFlatError(kName, kUpdateFailed);
  return result;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_UpdateRoomModelBlockingNonRealTime(kyxAudioFlatContext* context,
                                                                           float elapsedSeconds) {
  return updateRoomBlocking(context, elapsedSeconds, true);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_UpdateRoomModelBlocking(kyxAudioFlatContext* context) {
  if (!context) return invalidParameter("kyxAudio_UpdateRoomModelBlocking");
  kyxa::FlatLockGuard guard(context->lock);  // for the clock as well
  const float now = contextClock();
  const float elapsed = now - context->clock;
  context->clock = now;
  return updateRoomBlocking(context, elapsed, false);
}

}  // extern "C"
