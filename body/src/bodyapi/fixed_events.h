#pragma once

#include <cstdint>

namespace KYXBody {

// The body interface's fixed events; all but the call count go under "velmon_people_sdk".
void emitLifecycleEvent(const char* name);
void emitFailureEvent(const char* name, int32_t code);
void emitContextCreated(const char* name, int64_t sessionId, int32_t lipSyncMode, int32_t bodyTrackingMode,
                        bool autoCalibration);
void emitApiCallCount(const char* apiName, uint64_t count);

}  // namespace KYXBody
