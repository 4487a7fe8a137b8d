// The body API's statuses: (origin << 16) | code.
#pragma once

#include "kyxBodyRecords.h"

namespace KYXBody {

inline constexpr kyxBodyStatus kStatusSuccess = 0;
inline constexpr kyxBodyStatus kStatusFailed = 1;
inline constexpr kyxBodyStatus kStatusNoFreeSlot = 2;
inline constexpr kyxBodyStatus kStatusInvalidParameter = 3;
inline constexpr kyxBodyStatus kStatusNotInitialized = 8;
// Origin 1 is BodyTracking and origin 2 LipSync in statusOrigin; the statuses above have origin 0.
inline constexpr kyxBodyStatus kStatusTrackerUpdateFailed = 0x10001;
inline constexpr kyxBodyStatus kStatusTrackerConfigRefused = 0x10002;
// Its low half is 3, so statusDescription words it as an invalid parameter.
inline constexpr kyxBodyStatus kStatusTrackingTypeUnsupported = 0x10003;
inline constexpr kyxBodyStatus kStatusLipSyncFailed = 0x20001;
inline constexpr kyxBodyStatus kStatusLipSyncInitFailed = 0x20002;
inline constexpr kyxBodyStatus kStatusLipSyncInvalid = 0x20003;
inline constexpr kyxBodyStatus kStatusLipSyncNoBuffer = 0x20008;

// Both functions answer a text for any value, never null, so the result can be printed directly.
const char* statusOrigin(kyxBodyStatus status);
const char* statusDescription(kyxBodyStatus status);

}  // namespace KYXBody
