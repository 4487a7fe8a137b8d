#pragma once

#include <cstddef>

#include "kyxAvatar2/kyxAvatar2_Tracking.h"

// The host's body-tracking and lip-sync records, byte for byte as the host lays them out.
static_assert(sizeof(kyxAvatar2TrackingState) == 208);
static_assert(offsetof(kyxAvatar2TrackingState, input) == 128);
static_assert(offsetof(kyxAvatar2TrackingState, skeletonVersion) == 188);
static_assert(offsetof(kyxAvatar2TrackingState, handScales) == 200);
static_assert(sizeof(kyxAvatar2TrackingDataContext) == 32);
static_assert(sizeof(kyxAvatar2Visemes) == 64);
static_assert(sizeof(kyxAvatar2LipSyncContext) == 16);
