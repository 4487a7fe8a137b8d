// The listener and head model of a flat context.
#include "QuenbyXRAudioObjects.h"
#include "dsp/simd/mix_kernels.h"
#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"
#include "flat_api/listener_orientation.h"
#include "flat_api/lock.h"

using namespace KyxHQ;

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetListenerVectors(kyxAudioFlatContext* context, float x, float y, float z,
                                                           float forwardX, float forwardY, float forwardZ, float upX,
                                                           float upY, float upZ) {
  constexpr const char* kName = "kyxAudio_SetListenerVectors";
  if (!context) return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  float p[3];
  if (!sanitisePosition(x, y, z, p)) return kFlatInvalid;
  // The renderer's z axis points the opposite way to the caller's, so a forward of (0, 0, 1)
  // becomes (0, 0, -1) here. Everything computed from f and u below is in renderer axes.
  float f[3] = {forwardX, forwardY, -forwardZ}, u[3] = {upX, upY, -upZ};
  kyxa::simd::normalize(f);
  kyxa::simd::normalize(u);
  const float ff = f[0] * f[0] + f[1] * f[1] + f[2] * f[2], uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
  // After normalising, a usable vector has a squared length of about 1. One that could not be
  // brought to unit length falls below 0.9, and the negated form also refuses NaN.
  if (!(uu >= 0.9f) || !(ff >= 0.9f)) {
    // The logged vectors are the normalised ones with z already flipped, so they differ from what
    // the caller passed.
    kyxa::logFlatError(kName, "Invalid listener orientation: forward=(%f, %f, %f) up=(%f, %f, %f)", double(f[0]),
                       double(f[1]), double(f[2]), double(u[0]), double(u[1]), double(u[2]));
    return kFlatInvalid;
  }
  // All checks are done by now, so a refused call changes nothing. The renderer's listener and the
  // internal context's listener are then both updated under this one lock.
  kyxa::FlatLockGuard guard(context->lock);
  RendererState& r = *context->renderer;
  // Positions are stored in scaled units with z flipped: with a unit scale of 2, a z of 3 is kept
  // as -6.
  r.listenerPosition[0] = context->unitScale * p[0];
  r.listenerPosition[1] = context->unitScale * p[1];
  r.listenerPosition[2] = -context->unitScale * p[2];
  orientListener(r, f, u);
  // The same up x forward product that orientListener forms: up (0, 1, 0) and forward (0, 0, 1)
  // give (1, 0, 0).
  const float right[3] = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
  const float transform[16] = {right[0], u[0], -f[0], 0, right[1], u[1], -f[1], 0,
                               right[2], u[2], -f[2], 0, p[0],     p[1], p[2],  0};
  return kyxa::kyxAudio_ListenerSetTransform(context->listener, transform);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetListenerVectors(kyxAudioFlatContext* context, float* x, float* y, float* z,
                                                           float* forwardX, float* forwardY, float* forwardZ,
                                                           float* upX, float* upY, float* upZ) {
  constexpr const char* kName = "kyxAudio_GetListenerVectors";
  if (!context || !x || !y || !z || !forwardX || !forwardY || !forwardZ || !upX || !upY || !upZ)
    return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  kyxa::FlatLockGuard guard(context->lock);
  // Undoes the scaling and the z flip of kyxAudio_SetListenerVectors, so a stored z of -6 at scale
  // 2 comes back as 3. Directions come back at unit length: a forward set as (0, 0, 5) is returned
  // as (0, 0, 1).
  const RendererState& r = *context->renderer;
  float f[3], u[3];
  listenerForward(r, f);
  listenerUp(r, u);
  *x = r.listenerPosition[0] / context->unitScale;
  *y = r.listenerPosition[1] / context->unitScale;
  *z = -r.listenerPosition[2] / context->unitScale;
  *forwardX = f[0];
  *forwardY = f[1];
  *forwardZ = -f[2];
  *upX = u[0];
  *upY = u[1];
  *upZ = -u[2];
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHeadRadius(kyxAudioFlatContext* context, float radius) {
  constexpr const char* kName = "kyxAudio_SetHeadRadius";
  if (!context) return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  kyxa::FlatLockGuard guard(context->lock);
  // The whole model goes back to its defaults first, so setting a radius also discards other head
  // settings made earlier.
  context->renderer->headModel = HeadModel{};
  context->renderer->headModel.radius = radius;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetHeadRadius(kyxAudioFlatContext* context, float* radius) {
  constexpr const char* kName = "kyxAudio_GetHeadRadius";
  if (!context || !radius) return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  *radius = context->renderer->headModel.radius;
  return 0;
}

}  // extern "C"
