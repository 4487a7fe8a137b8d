#pragma once

#include <cstddef>

#include "kyxAvatar2/kyxAvatar2_Tracking.h"

// The host's tracking skeleton, pose and pose view records, byte for byte.
static_assert(sizeof(kyxAvatar2TrackingJoint) == 8);
static_assert(sizeof(kyxAvatar2TrackingPose) == 24);
static_assert(sizeof(kyxAvatar2TrackingSkeleton) == 48);
static_assert(offsetof(kyxAvatar2TrackingSkeleton, restPose) == 24);
static_assert(sizeof(kyxAvatar2TrackingPoseView) == 40);
static_assert(offsetof(kyxAvatar2TrackingPoseView, parentIndices) == 24);
