#pragma once

#include <cstddef>
#include <cstdint>

#include "kyxAvatar2TrackingRecords.h"

// The host's tracking skeleton and pose records, byte for byte as the host lays them out.
extern "C" {

typedef struct kyxAvatar2TrackingJoint {
  int32_t jointType;  // a retarget joint type 0 to 63, or -1
  int16_t parentIndex;  // -1 for a root
  uint8_t padding[2];
} kyxAvatar2TrackingJoint;

typedef struct kyxAvatar2TrackingPose {
  uint32_t jointCount;
  int32_t state;  // 0 local, 1 character space, anything else: no usable pose
  kyxAvatar2Transform* transforms;
  float scales[2];
} kyxAvatar2TrackingPose;

typedef struct kyxAvatar2TrackingSkeleton {
  uint32_t jointCount;
  float forwardDirection[3];
  kyxAvatar2TrackingJoint* joints;
  kyxAvatar2TrackingPose restPose;
} kyxAvatar2TrackingSkeleton;
}

static_assert(sizeof(kyxAvatar2TrackingJoint) == 8);
static_assert(sizeof(kyxAvatar2TrackingPose) == 24);
static_assert(sizeof(kyxAvatar2TrackingSkeleton) == 48);
static_assert(offsetof(kyxAvatar2TrackingSkeleton, restPose) == 24);
