// The kyxBodyTrackingDll_ exports: a table of contexts by handle under one lock,
// and one process-wide modality detector. No exception leaves an export.
#include "kyx_body.h"

#include "bodyapi/tracking_context_factory.h"
#include "bodytracking/modality_detector.h"
#include "bodytracking/tracking_context.h"
#include "platform/no_destructor.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

using namespace KYXBodyTracking;

// The exports reinterpret public records as internal ones without copying, so each pair must share
// one layout. These checks compare sizes only: two swapped fields of equal size would still pass,
// so change both definitions together.
static_assert(sizeof(kyxBodyTrackingInput) == sizeof(ThreePointInput));
static_assert(sizeof(kyxBodyPoseOutput) == sizeof(BodyPoseOutput));
static_assert(sizeof(kyxBodyCalibInfo) == sizeof(BodyCalibInfo));
static_assert(sizeof(kyxBodyTrackingTransform) == sizeof(TrackingSpaceTransform));
static_assert(sizeof(kyxBodyTrackedPose) == sizeof(TrackedPose));

constexpr size_t kSlots = 1024;

// The initialized flag is atomic because exports read it without taking the mutex. The mutex
// covers the whole table, so operations that go through withContext run one at a time, even on
// different handles.
struct DllState {
  std::atomic<bool> initialized{false};
  std::mutex mutex;
  std::array<std::unique_ptr<kyxBodyTrackingContextBase>, kSlots> contexts;
  std::unique_ptr<ModalityDetector> detector;
};

// Never destroyed: a host thread may still be inside a call while the process ends.
DllState& state() {
  // Built on the first call. The language makes initialisation of a local static thread-safe, so
  // the first callers may race here.
  static platform::NoDestructor<DllState> s;
  return *s;
}

// A handle is the slot index plus one: handle 1 is slot 0, handle 1024 is slot 1023, and 0 or a
// negative number is refused.
bool inRange(kyxBodyTrackingHandle handle) { return handle >= 1 && handle <= static_cast<int32_t>(kSlots); }

// Does no checking: call inRange first, or handle 0 would index far outside the array. The
// reference is to the slot itself, so a caller can empty or replace it.
std::unique_ptr<kyxBodyTrackingContextBase>& slot(kyxBodyTrackingHandle handle) {
  return state().contexts[static_cast<size_t>(handle - 1)];
}

// Views the caller's record in place. The pointer must be non-null, and the reference lasts only
// as long as that record.
const ThreePointInput& record(const kyxBodyTrackingInput* input) { return *reinterpret_cast<const ThreePointInput*>(input); }

// Runs an operation on the context behind a handle under the lock; a context
// that throws answers -2200.
template <typename Operation>
int32_t withContext(kyxBodyTrackingHandle handle, Operation&& operation) {
  if (!inRange(handle)) return kResultInvalidArgument;
  try {
    std::lock_guard lock(state().mutex);
    // An empty slot gets the same answer as a handle out of range.
    auto& context = slot(handle);
    if (!context) return kResultInvalidArgument;
    // The lock is held while the operation runs, so DestroyContext cannot take the context away
    // midway. The mutex is not recursive: an operation must not call an export that locks it
    // again.
    return operation(*context);
  } catch (...) {
    return kResultUpdateFailed;
  }
}

int32_t update(kyxBodyTrackingHandle handle, const kyxBodyTrackingInput* input, bool flag,
               const TrackingSpaceTransform& transform, kyxBodyPoseOutput* output) {
  return withContext(handle, [&](kyxBodyTrackingContextBase& context) {
    if (input == nullptr || output == nullptr) return kResultInvalidArgument;
    // The tracker's update requires a debug record. This one is dropped on return, while the pose
    // goes straight into the caller's buffer.
    SolverDebugRecord debug{};
    return context.update(*reinterpret_cast<BodyPoseOutput*>(output), debug, record(input), flag, transform);
  });
}

}  // namespace

extern "C" {

int32_t kyxBodyTrackingDll_Initialize(void) {
  // Sets a flag and counts nothing, so repeated calls are harmless and a single Shutdown undoes
  // them all.
  state().initialized = true;
  return kResultOk;
}

void kyxBodyTrackingDll_Shutdown(void) {
  for (auto& entry : state().contexts) {
    // Moving the pointer out empties the slot first, and the context is freed at the end of the
    // pass even if its shutdown throws.
    std::unique_ptr<kyxBodyTrackingContextBase> context = std::move(entry);
    if (!context) continue;
    // The try is inside the loop so that one failing context does not keep the rest from being
    // shut down.
    try {
      context->shutdown();
    } catch (...) {
    }
  }
  // From here CreateContext and InitializeModalityDetector refuse to work until Initialize is
  // called again.
  state().initialized = false;
}

// Each number is optional and skipped when its pointer is null. The string is a literal the caller
// must not free, and it has to be changed together with the three numbers.
const char* kyxBodyTrackingDll_GetVersion(int32_t* major, int32_t* minor, int32_t* patch) {
  if (major) *major = 0;
  if (minor) *minor = 1;
  if (patch) *patch = 0;
  return "0.1.0";
}

int32_t kyxBodyTrackingDll_CreateContext(kyxBodyTrackingHandle* handle, int32_t type, const char* configuration) {
  if (!state().initialized) return kResultNotInitialised;
  if (handle == nullptr) return kResultInvalidArgument;
  try {
    // Built before the lock is taken, so a slow construction does not hold up calls on other
    // contexts.
    CreatedContext created = createTrackingContext(type, configuration);
    if (created.result != kResultOk) return created.result;
    std::lock_guard lock(state().mutex);
    // The lowest free slot wins, so handles are reused: with 1 and 2 in use, destroying 1 makes
    // the next create return 1. Callers must drop a handle once it is destroyed.
    for (size_t i = 0; i < kSlots; ++i) {
      if (state().contexts[i]) continue;
      state().contexts[i] = std::move(created.context);
      *handle = static_cast<kyxBodyTrackingHandle>(i + 1);
      return kResultOk;
    }
    // The table is full and this context never entered it, so it is shut down here and freed on
    // return. The caller's handle is left unwritten.
    created.context->shutdown();
    return kyxBodyTrackingResult_NoFreeSlot;
  } catch (...) {
    return kResultInvalidArgument;
  }
}

int32_t kyxBodyTrackingDll_DestroyContext(kyxBodyTrackingHandle handle) {
  if (!inRange(handle)) return kResultInvalidArgument;
  // Declared outside the locked block so that shutdown and deletion run after the mutex is
  // released. The slot is empty by then, so a second destroy of the same handle gets
  // kResultInvalidArgument.
  std::unique_ptr<kyxBodyTrackingContextBase> context;
  try {
    std::lock_guard lock(state().mutex);
    context = std::move(slot(handle));
  } catch (...) {
    return kResultUpdateFailed;
  }
  if (!context) return kResultInvalidArgument;
  try {
    // The context is freed whatever this returns, so a failure code does not mean the handle is
    // still usable.
    return context->shutdown();
  } catch (...) {
    return kResultUpdateFailed;
  }
}

int32_t kyxBodyTrackingDll_ResetContext(kyxBodyTrackingHandle handle, const void* reserved) {
  // The pointer is tested for null but its contents are not read.
  if (reserved == nullptr) return kResultInvalidArgument;
  return withContext(handle, [](kyxBodyTrackingContextBase& context) { return context.reset(); });
}

int32_t kyxBodyTrackingDll_ResetContextProvider(kyxBodyTrackingHandle handle, int32_t type, const void* reserved) {
  if (!inRange(handle)) return kResultInvalidArgument;
  try {
    std::lock_guard lock(state().mutex);
    auto& context = slot(handle);
    if (reserved == nullptr || !context) return kResultInvalidArgument;
    // The replacement is made before the old context is touched, so if creation fails the handle
    // keeps its present context. The lock is held throughout, so no locked call sees the slot
    // between the two.
    CreatedContext created = createTrackingContext(type, "");
    if (created.result != kResultOk) return created.result;
    context->shutdown();
    context = std::move(created.context);
    return kResultOk;
  } catch (...) {
    return kResultUpdateFailed;
  }
}

int32_t kyxBodyTrackingDll_SendSignal(kyxBodyTrackingHandle handle, int32_t a, int32_t b, int32_t c) {
  return withContext(handle, [&](kyxBodyTrackingContextBase& context) { return context.sendSignal(a, b, c); });
}

int32_t kyxBodyTrackingDll_Update(kyxBodyTrackingHandle handle, const kyxBodyTrackingInput* input, bool flag,
                                  kyxBodyPoseOutput* output) {
  return update(handle, input, flag, kIdentityTransform, output);
}

int32_t kyxBodyTrackingDll_UpdateEx(kyxBodyTrackingHandle handle, const kyxBodyTrackingInput* input, bool flag,
                                    const kyxBodyTrackingTransform* trackingSpace, kyxBodyPoseOutput* output) {
  // Must come before the call, because update takes the transform by reference and the pointer is
  // dereferenced to form it.
  if (trackingSpace == nullptr) return kResultInvalidArgument;
  return update(handle, input, flag, *reinterpret_cast<const TrackingSpaceTransform*>(trackingSpace), output);
}

int32_t kyxBodyTrackingDll_CalibrateBodyScale(kyxBodyTrackingHandle handle, const kyxBodyTrackingInput* input) {
  return withContext(handle, [&](kyxBodyTrackingContextBase& context) {
    if (input == nullptr) return kResultInvalidArgument;
    // A refusal by the context is a plain false, reported here as kResultNotInitialised.
    return context.calibrateBodyScale(record(input)) ? kResultOk : kResultNotInitialised;
  });
}

int32_t kyxBodyTrackingDll_GetBodyCalibInfo(kyxBodyTrackingHandle handle, kyxBodyCalibInfo* info) {
  return withContext(handle, [&](kyxBodyTrackingContextBase& context) {
    if (info == nullptr) return kResultInvalidArgument;
    context.getBodyCalibInfo(*reinterpret_cast<BodyCalibInfo*>(info));
    return kResultOk;
  });
}

int32_t kyxBodyTrackingDll_InitializeModalityDetector(const char*) {
  if (!state().initialized) return kResultNotInitialised;
  try {
    // A repeated call replaces the detector and drops what the old one had accumulated. If
    // construction throws, the assignment is not reached and the old detector stays.
    state().detector = std::make_unique<ModalityDetector>(bestModalityDetectorSettings());
    return kResultOk;
  } catch (...) {
    return kResultUpdateFailed;
  }
}

int32_t kyxBodyTrackingDll_UpdateModality(const kyxBodyTrackingInput* input) {
  // Tested before the argument, so a null input without a detector answers kResultNotInitialised.
  if (!state().detector) return kResultNotInitialised;
  if (input == nullptr) return kResultInvalidArgument;
  return state().detector->update(record(input)) ? kResultOk : kResultUpdateFailed;
}

int32_t kyxBodyTrackingDll_GetModality(int32_t* modality) {
  if (!state().detector) return kResultNotInitialised;
  if (modality == nullptr) return kResultInvalidArgument;
  *modality = state().detector->modality();
  return kResultOk;
}

int32_t kyxBodyTrackingDll_SetOffset(kyxBodyTrackingHandle handle, int32_t kind, const kyxBodyTrackingTransform* offset) {
  return withContext(handle, [&](kyxBodyTrackingContextBase& context) {
    if (offset == nullptr) return kResultInvalidArgument;
    return context.setOffset(kind, *reinterpret_cast<const TrackingSpaceTransform*>(offset));
  });
}

int32_t kyxBodyTrackingDll_SetCalibration(kyxBodyTrackingHandle handle, float height, float wingspan) {
  return withContext(handle, [&](kyxBodyTrackingContextBase& context) {
    // The braces convert the enumerator to int32_t, the type withContext returns.
    return context.setCalibration(height, wingspan) ? kResultOk : int32_t{kyxBodyTrackingResult_CalibrationRefused};
  });
}

}  // extern "C"
