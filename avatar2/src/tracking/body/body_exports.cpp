/*
 * Exposes BodyTrackingProvider to C hosts through opaque handles. A handle resolves to an Item
 * that owns the provider; creation allocates the pair and destruction deletes it. Each export runs
 * inside an entry frame, checks the handle and its arguments, and only then reaches the provider,
 * most of them through withProvider or storeRecord. Exports that need another order of checks
 * spell it out themselves, and that order decides which error the host sees when several things
 * are wrong at once.
 */
#include <cmath>
#include <cstring>
#include <memory>

#include "core/entry_frame.h"
#include "core/system_state.h"
#include "core/profiling/source_log.h"
#include "tracking/body/body_tracking_provider.h"
#include "tracking/body/external_item.h"
#include "core/tasks/task_system.h"

namespace {

using Item = tracking::ExternalItem<tracking::BodyTrackingProvider>;
using tracking::BodyTrackingProvider;

constexpr const char* kSource = "Body";

// The size and offsets pin a layout shared with the host, so a moved or resized field stops the
// build instead of shifting data at run time. kyxAvatar2Body_GetRestBehaviorSettings also compares
// the host's size argument with this sizeof.
static_assert(sizeof(kyxAvatar2RestBehaviorSettings) == 688);
static_assert(offsetof(kyxAvatar2RestBehaviorSettings, headRelRestPosController) == 32);
static_assert(offsetof(kyxAvatar2RestBehaviorSettings, restRotHandTracking) == 112);
static_assert(offsetof(kyxAvatar2RestBehaviorSettings, restBoneRotations) == 144);


// Answers for a handle that fromHandle does not resolve. noProvider is for one that resolves to an
// item holding no provider, so the host can tell the two apart: BadParameter against NotFound.
kyxAvatar2Result notLive() {
  KYX_LOG_AS(logger::Level::Error, kSource, "Invalid body provider handle");
  return kyxAvatar2Result_BadParameter;
}
kyxAvatar2Result noProvider() {
  KYX_LOG_AS(logger::Level::Error, kSource, "Unable to find body provider for handle");
  return kyxAvatar2Result_NotFound;
}
// The parameter text goes into the log as it stands, so it may be a plain name or, as in
// kyxAvatar2Body_SetRestBehaviorSettings, the whole condition that failed.
kyxAvatar2Result badParameter(const char* exportName, const char* parameter) {
  KYX_LOG_AS(logger::Level::Error, kSource, "Bad parameter in %s. Required %s", exportName, parameter);
  return kyxAvatar2Result_BadParameter;
}

// The entry frame; then the handle must be live, the record (when one is named) given,
// and the item must hold a provider.
template <class Record, class Work>
kyxAvatar2Result withProvider(const char* exportName, kyxAvatar2BodyProviderHandle handle, const Record* record,
                              const char* recordName, Work&& work) {
  return avatarSystem::runEntry(exportName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    Item* item = Item::fromHandle(handle);
    // With both a dead handle and a null record, the host hears about the handle, because this
    // check comes first.
    if (item == nullptr) return notLive();
    // A null recordName marks a call that takes no record, and only then may record be null.
    // Whoever passes a record must name it too, or a null one reaches the work.
    if (recordName != nullptr && record == nullptr) return badParameter(exportName, recordName);
    if (!item->provider) return noProvider();
    return work(*item->provider);
  });
}

// Form for calls without a record: the null name switches the record check off, and the cast is
// there only so that Record can be deduced from a bare null.
template <class Work>
kyxAvatar2Result withProvider(const char* exportName, kyxAvatar2BodyProviderHandle handle, Work&& work) {
  return withProvider(exportName, handle, static_cast<const void*>(nullptr), nullptr, std::forward<Work>(work));
}

// Hands a copy of the host's record to the provider.
template <class Record>
kyxAvatar2Result storeRecord(const char* exportName, kyxAvatar2BodyProviderHandle handle, const Record* record,
                             const char* recordName, void (BodyTrackingProvider::*store)(const Record&)) {
  // Dereferencing record relies on withProvider having refused null, which it does only when
  // recordName is given.
  return withProvider(exportName, handle, record, recordName, [&](BodyTrackingProvider& body) {
    (body.*store)(*record);
    return kyxAvatar2Result_Success;
  });
}

bool isValid(const kyxAvatar2Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool isValid(const kyxAvatar2Quatf& q) {
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) return false;
  // The squared length may differ from 1 by at most 1/256, which allows for float rounding in the
  // host's data. With x, y and z at 0, w = 1.001 gives 1.002 and passes, w = 1.002 gives about
  // 1.004 and fails, and an all-zero quaternion is off by 1 and fails.
  return std::fabs(1.0f - (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w)) <= 0.00390625f;
}

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_CreateProvider(
    kyxAvatar2BodyProviderCreateFlags flags, kyxAvatar2BodyProviderHandle* bodyTrackingContext) {
  constexpr const char* kName = "kyxAvatar2Body_CreateProvider";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (bodyTrackingContext == nullptr) return badParameter(kName, "bodyTrackingContext");
    *bodyTrackingContext = nullptr;
    // The out handle has already been set to null, so a host that ignores the result code does not
    // go on with a stale handle when this or a later step fails.
    if (auto started = tracking::ensureBodyLibraryInitialized(); !started) return tracking::toKyxAvatar2Result(started);
    auto& tasks = avatarSystem::getContext()->getFacet<avatar::tasks::ITaskSystem>();
    // From here the item belongs to the host through its handle, and
    // kyxAvatar2Body_DestroyProvider is what frees it. The provider keeps a reference to the task
    // system, which therefore has to outlive it.
    auto* item = new Item(std::make_unique<BodyTrackingProvider>(flags, tasks));
    *bodyTrackingContext = static_cast<kyxAvatar2BodyProviderHandle>(item->handle());
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_DestroyProvider(kyxAvatar2BodyProviderHandle provider) {
  return avatarSystem::runEntry("kyxAvatar2Body_DestroyProvider", avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    Item* item = Item::fromHandle(provider);
    if (item == nullptr) return notLive();
    if (!item->provider) return noProvider();
    // Takes the provider with it. Its destructor waits for a running pose task, so this call can
    // block for as long as one pose computation.
    delete item;
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetOffset(kyxAvatar2BodyProviderHandle provider, int32_t kind,
                                                                   const kyxAvatar2Transform* offset) {
  return withProvider("kyxAvatar2Body_SetOffset", provider, offset, "offset", [&](BodyTrackingProvider& body) {
    // With an async provider the offset is only stored here; it reaches the body library the next
    // time getPose applies pending input.
    body.setOffset(kind, *offset);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetHandTrackingContext(
    kyxAvatar2BodyProviderHandle provider, const kyxAvatar2HandTrackingDataContext* contextPtr) {
  // The provider copies the record, so the host may discard it after the call. What its context
  // pointer refers to must stay valid, because readHandReports passes that pointer to the callback
  // on later updates.
  return storeRecord("kyxAvatar2Body_SetHandTrackingContext", provider, contextPtr, "contextPtr",
                     &BodyTrackingProvider::setHandTrackingContext);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetInputControlContext(
    kyxAvatar2BodyProviderHandle provider, const kyxAvatar2InputControlContext* contextPtr) {
  return storeRecord("kyxAvatar2Body_SetInputControlContext", provider, contextPtr, "contextPtr",
                     &BodyTrackingProvider::setInputControlContext);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetInputTrackingContext(
    kyxAvatar2BodyProviderHandle provider, const kyxAvatar2InputTrackingContext* contextPtr) {
  return storeRecord("kyxAvatar2Body_SetInputTrackingContext", provider, contextPtr, "contextPtr",
                     &BodyTrackingProvider::setInputTrackingContext);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_RestartTracking(kyxAvatar2BodyProviderHandle provider) {
  return withProvider("kyxAvatar2Body_RestartTracking", provider, [&](BodyTrackingProvider& body) {
    // For an async provider this blocks until the pose task in flight has finished.
    body.restartTracking();
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetInputTrackingClampSettings(
    kyxAvatar2BodyProviderHandle provider, const kyxAvatar2InputTrackingClampSettings* clampSettings) {
  return storeRecord("kyxAvatar2Body_SetInputTrackingClampSettings", provider, clampSettings, "clampSettings",
                     &BodyTrackingProvider::setClampSettings);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetRestBehaviorEnabled(kyxAvatar2BodyProviderHandle provider,
                                                                                int32_t enabled) {
  return withProvider("kyxAvatar2Body_SetRestBehaviorEnabled", provider, [&](BodyTrackingProvider& body) {
    // Only the low byte decides: 1 and -1 enable, 0 disables, and so does 0x100, whose low byte is
    // 0.
    body.setRestBehaviorEnabled((enabled & 0xFF) != 0);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_GetRestBehaviorSettings(
    kyxAvatar2BodyProviderHandle provider, kyxAvatar2RestBehaviorSettings* restBehaviorSettings, uint32_t size) {
  constexpr const char* kName = "kyxAvatar2Body_GetRestBehaviorSettings";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (restBehaviorSettings == nullptr) return badParameter(kName, "restBehaviorSettings");
    std::memset(restBehaviorSettings, 0, size);
    // The size must match exactly, 688 bytes as asserted above; a smaller or larger record is
    // refused, not filled in part.
    if (size != sizeof(kyxAvatar2RestBehaviorSettings)) {
      KYX_LOG_AS(logger::Level::Error, kSource, "Invalid struct size");
      return kyxAvatar2Result_BadParameter;
    }
    // The handle is looked at after the record here, the reverse of withProvider: a null record
    // with a dead handle is reported as the record.
    Item* item = Item::fromHandle(provider);
    if (item == nullptr) return notLive();
    if (!item->provider) return noProvider();
    item->provider->restPoseBehavior().getSettings(*restBehaviorSettings);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetRestBehaviorSettings(
    kyxAvatar2BodyProviderHandle provider, const kyxAvatar2RestBehaviorSettings* restBehaviorSettingsPtr) {
  constexpr const char* kName = "kyxAvatar2Body_SetRestBehaviorSettings";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    Item* item = Item::fromHandle(provider);
    if (item == nullptr) return notLive();
    if (restBehaviorSettingsPtr == nullptr) return badParameter(kName, "restBehaviorSettingsPtr");
    const kyxAvatar2RestBehaviorSettings& restBehaviorSettings = *restBehaviorSettingsPtr;
    // Both sides of each pair have to pass before anything is stored, so one bad value rejects the
    // whole record and leaves the provider's current settings untouched. Positions need finite
    // components; rotations must also be close to unit length.
    const bool valid = isValid(restBehaviorSettings.headRelRestPosController[kyxAvatar2Side_Left]) &&
                       isValid(restBehaviorSettings.headRelRestPosController[kyxAvatar2Side_Right]) &&
                       isValid(restBehaviorSettings.restRotController[kyxAvatar2Side_Left]) &&
                       isValid(restBehaviorSettings.restRotController[kyxAvatar2Side_Right]) &&
                       isValid(restBehaviorSettings.headRelRestPosHandTracking[kyxAvatar2Side_Left]) &&
                       isValid(restBehaviorSettings.headRelRestPosHandTracking[kyxAvatar2Side_Right]) &&
                       isValid(restBehaviorSettings.restRotHandTracking[kyxAvatar2Side_Left]) &&
                       isValid(restBehaviorSettings.restRotHandTracking[kyxAvatar2Side_Right]);
    if (!valid)
      return badParameter(
          kName,
          "math::isValid(restBehaviorSettings.headRelRestPosController[kyxAvatar2Side_Left]) && "
          "math::isValid(restBehaviorSettings.headRelRestPosController[kyxAvatar2Side_Right]) && "
          "math::isValid(restBehaviorSettings.restRotController[kyxAvatar2Side_Left]) && "
          "math::isValid(restBehaviorSettings.restRotController[kyxAvatar2Side_Right]) && "
          "math::isValid(restBehaviorSettings.headRelRestPosHandTracking[kyxAvatar2Side_Left]) && "
          "math::isValid(restBehaviorSettings.headRelRestPosHandTracking[kyxAvatar2Side_Right]) && "
          "math::isValid(restBehaviorSettings.restRotHandTracking[kyxAvatar2Side_Left]) && "
          "math::isValid(restBehaviorSettings.restRotHandTracking[kyxAvatar2Side_Right])");
    // Checked last, so an item without a provider answers NotFound only once the record has proved
    // valid. An invalid record gets BadParameter either way.
    if (!item->provider) return noProvider();
    item->provider->restPoseBehavior().setSettings(restBehaviorSettings);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_InitializeDataContext(
    kyxAvatar2BodyProviderHandle provider, kyxAvatar2TrackingDataContext* dataContextPtr) {
  constexpr const char* kName = "kyxAvatar2Body_InitializeDataContext";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    // The record is filled in before the provider check below. For an item without a provider the
    // host gets NotFound but still holds a complete record, whose callbacks answer false because
    // providerOf finds no provider.
    Item* item = Item::fromHandle(provider);
    if (item == nullptr) return notLive();
    if (dataContextPtr == nullptr) return badParameter(kName, "dataContextPtr");
    *dataContextPtr = kyxAvatar2TrackingDataContext{provider, &BodyTrackingProvider::trackingStateCallback,
                                                    &BodyTrackingProvider::skeletonCallback,
                                                    &BodyTrackingProvider::poseCallback};
    if (!item->provider) return noProvider();
    // Writes the same four fields again and registers the record with the provider's data. The
    // context passed on is the handle, not the provider's address, since the callbacks resolve it
    // through fromHandle on each call.
    item->provider->initializeDataContext(*dataContextPtr, provider);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_StartRecording(kyxAvatar2BodyProviderHandle provider,
                                                                            const char* filename) {
  constexpr const char* kName = "kyxAvatar2Tracking_StartRecording";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    // The arguments are checked before the fixed answer, so a dead handle or a null filename gives
    // BadParameter, not Unsupported.
    if (Item::fromHandle(provider) == nullptr) return notLive();
    if (filename == nullptr) return badParameter(kName, "filename");
    KYX_LOG_AS(logger::Level::Error, kSource, "'kyxAvatar2Tracking_StartRecording()' is not implemented.");
    return kyxAvatar2Result_Unsupported;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_StopRecording(kyxAvatar2BodyProviderHandle provider) {
  return avatarSystem::runEntry("kyxAvatar2Tracking_StopRecording", avatarSystem::Frame::Full,
                                [&]() -> kyxAvatar2Result {
                                  if (Item::fromHandle(provider) == nullptr) return notLive();
                                  KYX_LOG_AS(logger::Level::Error, kSource,
                                             "'kyxAvatar2Tracking_StopRecording()' is not implemented.");
                                  return kyxAvatar2Result_Unsupported;
                                });
}
