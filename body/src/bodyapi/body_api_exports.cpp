// The kyxBody_ exports on body contexts. Each checks its arguments, finds the context
// behind the handle and calls it; no exception leaves an export.
#include "kyx_body.h"

#include "bodyapi/body_context_table.h"
#include "bodyapi/body_status.h"
#include "bodyapi/lip_sync_telemetry.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace KYXBody;

// Runs an export's work; an exception answers the given status.
template <typename Work>
kyxBodyStatus guarded(kyxBodyStatus onException, Work&& work) {
  try {
    return work();
  } catch (...) {
    return onException;
  }
}

// The work on the context behind a handle; a bad handle answers 3.
template <typename Work>
kyxBodyStatus onContext(kyxBodyHandle handle, kyxBodyStatus onException, Work&& work) {
  return guarded(onException, [&] {
    KYXBodyContext* context = findContext(handle);
    return context ? work(*context) : kStatusInvalidParameter;
  });
}

// Common path of the pose and skeleton getters: refuses a null record, then calls the given
// tracking method on it. An exception answers 0x10001, whose origin part reads as BodyTracking.
template <typename Record, typename Operation>
kyxBodyStatus request(kyxBodyHandle handle, Record* record, Operation operation) {
  if (!record) return kStatusInvalidParameter;
  return onContext(handle, kStatusTrackerUpdateFailed,
                   [&](KYXBodyContext& context) { return (context.tracking().*operation)(*record); });
}

// Gives back the telemetry reference taken in kyxBody_CreateContext and shuts the context down.
// The object is freed when the parameter goes out of scope, so call this once for a context taken
// from the table.
void destroy(std::unique_ptr<KYXBodyContext> context) {
  LipSyncTelemetryAggregator::instance().release();
  context->shutdown();
}

// Only the exact value 1 counts; an unset variable or a word such as true leaves the lock off.
bool spineLockRequested() {
  const char* value = std::getenv("KYX_PRIVATE_BODY_SPINE_LOCK");
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace

extern "C" {

// Empties the whole table. With no contexts left it finds only empty slots and still succeeds, so
// it can be called again.
kyxBodyStatus kyxBody_Shutdown(void) {
  return guarded(kStatusFailed, [] {
    for (uint32_t i = 0; i < kBodyContextSlots; ++i) {
      // i is the slot index, one less than the handle that names the slot.
      if (std::unique_ptr<KYXBodyContext> context = takeSlot(i)) destroy(std::move(context));
    }
    return kStatusSuccess;
  });
}

// Writes the handle only on success. On a failure before the insertion the local unique_ptr
// destroys the half-built context, and the telemetry reference has not been taken yet.
kyxBodyStatus kyxBody_CreateContext(kyxBodyHandle* handle, const kyxBodyOptions* options) {
  if (!handle || !options) return kStatusInvalidParameter;
  if (options->coordinateSystem < 0 || options->coordinateSystem > 3) return kStatusInvalidParameter;
  return guarded(kStatusFailed, [&] {
    auto context = std::make_unique<KYXBodyContext>();
    kyxBodyStatus status = context->initialize(*options);
    if (status != kStatusSuccess) return status;
    // The lock needs a tracker and answers 8 without one, so asking for it with tracking type 0
    // would make a context with lip sync alone fail.
    if (options->bodyTrackingType != 0 && spineLockRequested()) {
      status = context->tracking().enableHipLock();
      if (status != kStatusSuccess) return status;
    }
    const kyxBodyHandle created = insertContext(std::move(context));
    // Handles are slot index plus one, so 0 can never name a context and is free to mean a full
    // table.
    if (created == 0) return kStatusNoFreeSlot;
    // Acquired only once the context holds a slot, so that it pairs with the release in destroy.
    LipSyncTelemetryAggregator::instance().acquire();
    *handle = created;
    return kStatusSuccess;
  });
}

kyxBodyStatus kyxBody_DestroyContext(kyxBodyHandle handle) {
  return guarded(kStatusFailed, [&] {
    // Taking the context out first makes the handle resolve to null, so a second destroy of the
    // same handle answers 3 and does not release telemetry twice.
    std::unique_ptr<KYXBodyContext> context = removeContext(handle);
    if (!context) return kStatusInvalidParameter;
    destroy(std::move(context));
    return kStatusSuccess;
  });
}

kyxBodyStatus kyxBody_InitBodyOptions(kyxBodyOptions* options) {
  if (!options) return kStatusInvalidParameter;
  options->lipSyncType = 0;
  options->bodyTrackingType = 0;
  options->coordinateSystem = 0;
  options->sampleRate = 48000;
  // Counted in sample frames: 512 at 48000 per second is about 10.7 ms of audio.
  options->bufferSize = 512;
  options->autoCalibration = false;
  return kStatusSuccess;
}

// A feature that was switched off by a reconfigure reads back as type 0.
kyxBodyStatus kyxBody_GetConfig(kyxBodyHandle handle, kyxBodyOptions* options) {
  if (!options) return kStatusInvalidParameter;
  return onContext(handle, kStatusFailed, [&](KYXBodyContext& context) { return context.getConfig(*options); });
}

kyxBodyStatus kyxBody_Reconfigure(kyxBodyHandle handle, const kyxBodyOptions* options) {
  if (!options) return kStatusInvalidParameter;
  // Tested before the context is reached, because the tracking context stores the value without a
  // range check of its own.
  if (options->coordinateSystem < 0 || options->coordinateSystem > 3) return kStatusInvalidParameter;
  return onContext(handle, kStatusFailed, [&](KYXBodyContext& context) { return context.reconfigure(*options); });
}

// The size must be exactly that of the record the kind names; any other pair of kind and size
// answers 3.
kyxBodyStatus kyxBody_FeedInput(kyxBodyHandle handle, int32_t kind, const void* record, uint64_t size) {
  if (!record) return kStatusInvalidParameter;
  return onContext(handle, kStatusFailed, [&](KYXBodyContext& context) { return context.feedInput(kind, record, size); });
}

// The call is counted before any check and the success only at the end, so the difference between
// the two counters is the number of failed calls.
kyxBodyStatus kyxBody_FeedAudio(kyxBodyHandle handle, int32_t format, const void* samples, uint64_t numSamples) {
  auto& counters = LipSyncTelemetryAggregator::instance();
  counters.countCall(kFeedAudioCall);
  const kyxBodyStatus status = onContext(handle, kStatusLipSyncFailed, [&](KYXBodyContext& context) {
    return context.feedAudio(format, samples, numSamples);
  });
  if (status == kStatusSuccess) counters.countCall(kFeedAudioSuccess);
  return status;
}

// visemeCount goes both ways: on entry it is the room in visemes, which must be at least 15, and
// on success it is set to 15.
kyxBodyStatus kyxBody_GetVisemes(kyxBodyHandle handle, float* visemes, uint64_t* visemeCount, float* laughterScore) {
  auto& counters = LipSyncTelemetryAggregator::instance();
  counters.countCall(kGetVisemesCall);
  // Tested after the count above, so a call with a null pointer still shows up as a failed one.
  if (!visemeCount || !laughterScore || !visemes) return kStatusInvalidParameter;
  const kyxBodyStatus status = onContext(handle, kStatusLipSyncFailed, [&](KYXBodyContext& context) {
    return context.getVisemes(visemes, *visemeCount, *laughterScore);
  });
  if (status == kStatusSuccess) counters.countCall(kGetVisemesSuccess);
  return status;
}

// Needs no context and has no failure path, so both counters step together. The returned array is
// static and must not be freed; count may be null.
const char* const* kyxBody_GetVisemeNames(uint64_t* count) {
  auto& counters = LipSyncTelemetryAggregator::instance();
  counters.countCall(kGetVisemeNamesCall);
  counters.countCall(kGetVisemeNamesSuccess);
  if (count) *count = kVisemeCount;
  return visemeNames();
}

// Calibrate goes to the tracker and ignores both values; the viseme and laughter signals pass them
// on to the lip-sync engine.
kyxBodyStatus kyxBody_SendSignal(kyxBodyHandle handle, int32_t signal, int32_t first, int32_t second) {
  return onContext(handle, kStatusFailed, [&](KYXBodyContext& context) { return context.sendSignal(signal, first, second); });
}

kyxBodyStatus kyxBody_GetPose(kyxBodyHandle handle, kyxBodyPose* pose) {
  return request(handle, pose, &KYXBodyTrackingContext::getPose);
}

kyxBodyStatus kyxBody_GetPoseV2(kyxBodyHandle handle, kyxBodyPoseV2* pose) {
  return request(handle, pose, &KYXBodyTrackingContext::getPoseV2);
}

// Takes the elapsed time from the caller and leaves the stored time of the last request alone, so
// a later kyxBody_GetPoseV2 still measures from the last request that used the clock.
kyxBodyStatus kyxBody_GetPoseV2Ext(kyxBodyHandle handle, kyxBodyPoseV2* pose, float elapsedSeconds) {
  if (!pose) return kStatusInvalidParameter;
  return onContext(handle, kStatusTrackerUpdateFailed,
                   [&](KYXBodyContext& context) { return context.tracking().getPoseV2Ext(*pose, elapsedSeconds); });
}

kyxBodyStatus kyxBody_GetPoseV3(kyxBodyHandle handle, kyxBodyPoseV3* pose) {
  return request(handle, pose, &KYXBodyTrackingContext::getPoseV3);
}

kyxBodyStatus kyxBody_GetFullBodyPose(kyxBodyHandle handle, kyxBodyFullBodyPose* pose) {
  return request(handle, pose, &KYXBodyTrackingContext::getFullBodyPose);
}

// Needs a tracker but no fed input: the skeleton comes from the calibration and the last hand
// scale.
kyxBodyStatus kyxBody_GetSkeleton(kyxBodyHandle handle, kyxBodySkeleton* skeleton) {
  return request(handle, skeleton, &KYXBodyTrackingContext::getSkeleton);
}

kyxBodyStatus kyxBody_GetSkeletonV2(kyxBodyHandle handle, kyxBodySkeletonV2* skeleton) {
  return request(handle, skeleton, &KYXBodyTrackingContext::getSkeletonV2);
}

kyxBodyStatus kyxBody_GetSkeletonV3(kyxBodyHandle handle, kyxBodySkeletonV3* skeleton) {
  return request(handle, skeleton, &KYXBodyTrackingContext::getSkeletonV3);
}

kyxBodyStatus kyxBody_GetFullBodySkeleton(kyxBodyHandle handle, kyxBodyFullBodySkeleton* skeleton) {
  return request(handle, skeleton, &KYXBodyTrackingContext::getFullBodySkeleton);
}

// Success does not mean that a modality is known; the caller must look at the value for -1.
kyxBodyStatus kyxBody_GetModality(kyxBodyHandle handle, int32_t* modality) {
  if (!modality) return kStatusInvalidParameter;
  return onContext(handle, kStatusFailed, [&](KYXBodyContext& context) { return context.getModality(*modality); });
}

kyxBodyStatus kyxBody_SetOffset(kyxBodyHandle handle, int32_t kind, const kyxBodyTransform* offset) {
  if (!offset) return kStatusInvalidParameter;
  return onContext(handle, kStatusFailed, [&](KYXBodyContext& context) {
    context.tracking().setOffset(kind, *offset);
    return kStatusSuccess;
  });
}

kyxBodyStatus kyxBody_SetCalibration(kyxBodyHandle handle, float height, float armSpan) {
  return onContext(handle, kStatusFailed, [&](KYXBodyContext& context) {
    context.tracking().setCalibration(height, armSpan);
    return kStatusSuccess;
  });
}

kyxBodyStatus kyxBody_RestartTracking(kyxBodyHandle handle) {
  return onContext(handle, kStatusFailed, [](KYXBodyContext& context) { return context.tracking().restartTracking(); });
}

kyxBodyStatus kyxBody_EnableHipLock(kyxBodyHandle handle) {
  return onContext(handle, kStatusFailed, [](KYXBodyContext& context) { return context.tracking().enableHipLock(); });
}

// size is the caller's own size of the transform and must match exactly, which catches a caller
// built against another layout.
kyxBodyStatus kyxBody_EnableHipLockWithInput(kyxBodyHandle handle, const kyxBodyTransform* transform, uint64_t size) {
  if (!transform) return kStatusInvalidParameter;
  return onContext(handle, kStatusFailed, [&](KYXBodyContext& context) {
    return context.tracking().enableHipLockWithInput(*transform, size);
  });
}

kyxBodyStatus kyxBody_DisableHipLock(kyxBodyHandle handle) {
  return onContext(handle, kStatusFailed, [](KYXBodyContext& context) { return context.tracking().disableHipLock(); });
}

// A bad handle answers true, just like an enabled mode, so the result alone does not show that the
// context exists.
bool kyxBody_GetQuorvexMode(kyxBodyHandle handle) {
  KYXBodyContext* context = findContext(handle);
  return context ? context->tracking().quorvexMode != 0 : true;
}

// Takes effect at the next kyxBody_GetPose; the V2, V3 and full-body requests do not turn the
// arms.
kyxBodyStatus kyxBody_SetQuorvexMode(kyxBodyHandle handle, bool enabled) {
  KYXBodyContext* context = findContext(handle);
  if (!context) return kStatusInvalidParameter;
  context->tracking().quorvexMode = enabled;
  return kStatusSuccess;
}

bool kyxBody_IsQuilletSyntheticPoseEnabled(kyxBodyHandle handle) {
  KYXBodyContext* context = findContext(handle);
  return context ? context->tracking().syntheticPoseEnabled != 0 : true;
}

// Also decides whether a pose is solved at all while no valid head is fed: with the mode on, the
// synthesis supplies the missing head.
kyxBodyStatus kyxBody_SetQuilletSyntheticPoseEnabled(kyxBodyHandle handle, bool enabled) {
  KYXBodyContext* context = findContext(handle);
  if (!context) return kStatusInvalidParameter;
  context->tracking().syntheticPoseEnabled = enabled;
  return kStatusSuccess;
}

kyxBodyStatus kyxBody_GetQuilletSyntheticPoseConfig(kyxBodyHandle handle, kyxBodyQuilletSyntheticPoseConfig* config) {
  if (!config) return kStatusInvalidParameter;
  KYXBodyContext* context = findContext(handle);
  // The caller fills in size even for a read. A larger record is accepted; a smaller one is
  // refused, as the write would run past its end.
  if (!context || config->size < sizeof(kyxBodyQuilletSyntheticPoseConfig)) return kStatusInvalidParameter;
  writeConfigRecord(context->tracking().quilletIntegration().getConfig(), *config);
  return kStatusSuccess;
}

kyxBodyStatus kyxBody_SetQuilletSyntheticPoseConfig(kyxBodyHandle handle, const kyxBodyQuilletSyntheticPoseConfig* config) {
  if (!config) return kStatusInvalidParameter;
  KYXBodyContext* context = findContext(handle);
  if (!context || config->size < sizeof(kyxBodyQuilletSyntheticPoseConfig)) return kStatusInvalidParameter;
  // A whole config is passed on, so to change one field, read the current record first and send it
  // back altered.
  context->tracking().quilletIntegration().setConfig(readConfigRecord(*config));
  return kStatusSuccess;
}

}  // extern "C"
