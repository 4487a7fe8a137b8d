// The body API's statuses: (origin << 16) | code.
#pragma once

#include "kyxBodyRecords.h"

namespace KYXBody {

// The high half names the origin and the low half the code: 0x20008 is origin 2, code 8. Values
// below 0x10000 have origin 0, so the same code can recur under several origins.
enum : kyxBodyStatus {
  kStatusSuccess = 0,
  kStatusFailed = 1,
  kStatusNoFreeSlot = 2,
  kStatusInvalidParameter = 3,
  kStatusNotInitialized = 8,
  kStatusTrackerUpdateFailed = 0x10001,
  kStatusTrackerConfigRefused = 0x10002,
  kStatusTrackingTypeUnsupported = 0x10003,
  kStatusLipSyncFailed = 0x20001,
  kStatusLipSyncInitFailed = 0x20002,
  kStatusLipSyncInvalid = 0x20003,
  kStatusLipSyncNoBuffer = 0x20008,
};

const char* statusOrigin(kyxBodyStatus status);
const char* statusDescription(kyxBodyStatus status);

}  // namespace KYXBody
