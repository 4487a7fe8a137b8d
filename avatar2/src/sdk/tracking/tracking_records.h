#pragma once

#include <cstddef>
#include <cstdint>

#include "kyxAvatar2TrackingRecords.h"

// The host's body-tracking and lip-sync records, byte for byte as the host lays them out.
extern "C" {

struct kyxAvatar2TrackingSkeleton;
struct kyxAvatar2TrackingPose;

// Bytes 128 to 187 of the tracking state: the input control block the body-tracking
// provider copies in, then whether each side's controller is inactive.
typedef struct kyxAvatar2TrackingInputState {
  int32_t controllerType;  // -1: none
  uint8_t control[48];
  int32_t controllerInactive[2];
} kyxAvatar2TrackingInputState;

typedef struct kyxAvatar2TrackingState {
  uint8_t headsetActive;
  uint8_t controllerActive[2];  // left, right
  uint8_t padding[5];
  kyxAvatar2Transform headsetTransform;
  kyxAvatar2Transform controllerTransforms[2];
  kyxAvatar2TrackingInputState input;
  uint32_t skeletonVersion;
  int32_t jointCount;
  uint32_t reserved;
  float handScales[2];
} kyxAvatar2TrackingState;

typedef struct kyxAvatar2TrackingDataContext_ {
  void* context;
  bool (*trackingStateCallback)(kyxAvatar2TrackingState* state, void* context);
  bool (*skeletonCallback)(kyxAvatar2TrackingSkeleton* skeleton, void* context);
  bool (*poseCallback)(kyxAvatar2TrackingPose* pose, void* context);
} kyxAvatar2TrackingDataContext;

// The 15 viseme weights (SIL, PP, FF, TH, DD, kk, CH, SS, NN, RR, aa, EE, ih, oh, ou)
// and the laughter amount.
typedef struct kyxAvatar2Visemes {
  float visemes[15];
  float laughter;
} kyxAvatar2Visemes;

typedef struct kyxAvatar2LipSyncContext_ {
  void* context;
  bool (*visemeCallback)(kyxAvatar2Visemes* visemes, void* context);
} kyxAvatar2LipSyncContext;
}

static_assert(sizeof(kyxAvatar2TrackingState) == 208);
static_assert(offsetof(kyxAvatar2TrackingState, input) == 128);
static_assert(offsetof(kyxAvatar2TrackingState, skeletonVersion) == 188);
static_assert(sizeof(kyxAvatar2TrackingDataContext) == 32);
static_assert(sizeof(kyxAvatar2Visemes) == 64);
