#ifndef KYXP_PLUGIN_API_H
#define KYXP_PLUGIN_API_H

/* What the bridge uses of the headset runtime plug-in: its functions and the parts of
 * its records that are read. Every function answers 0 on success. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { kyxpFaceWeightCount = 63, kyxpHandBoneCount = 17, kyxpHeadNode = 9, kyxpNotInitialized = -1002 };

typedef struct kyxpFaceState {
  float weights[kyxpFaceWeightCount];
  float confidences[2];
  uint8_t unread[100];
} kyxpFaceState;

typedef struct kyxpEyeGaze {
  float orientation[4];
  float position[3];
  float confidence;
  uint32_t isValid;
} kyxpEyeGaze;

typedef struct kyxpEyeGazesState {
  kyxpEyeGaze eyes[2];
  uint8_t unread[8];
} kyxpEyeGazesState;

typedef struct kyxpNodePoseState {
  float orientation[4];
  uint8_t unread[80];
} kyxpNodePoseState;

typedef struct kyxpHandState {
  uint32_t status; /* bit 0: tracked */
  float wristOrientation[4];
  float wristPosition[3];
  uint8_t unread0[32];
  float boneRotations[kyxpHandBoneCount][4];
  uint8_t unread1[132];
  float handScale;
  uint32_t confidence; /* the bits of 1.0f mean high confidence */
  uint8_t unread2[36];
} kyxpHandState;

typedef int32_t (*kyxpGetInitializedFn)(void);
typedef int32_t (*kyxpGetHandState2Fn)(int32_t step, int32_t frame, int32_t hand, kyxpHandState* state);
typedef int32_t (*kyxpGetVersion2Fn)(const char** version);
typedef int32_t (*kyxpGetNodePoseState3Fn)(int32_t step, int32_t frame, int32_t node, kyxpNodePoseState* state);
typedef int32_t (*kyxpGetEnabledFn)(int32_t* enabled);
typedef int32_t (*kyxpGetFaceStateFn)(int32_t step, int32_t frame, kyxpFaceState* state);
typedef int32_t (*kyxpGetEyeGazesStateFn)(int32_t step, int32_t frame, kyxpEyeGazesState* state);

#ifdef __cplusplus
}

static_assert(sizeof(kyxpFaceState) == 360);
static_assert(sizeof(kyxpEyeGaze) == 36 && sizeof(kyxpEyeGazesState) == 80);
static_assert(sizeof(kyxpNodePoseState) == 96);
static_assert(sizeof(kyxpHandState) == 512);
static_assert(__builtin_offsetof(kyxpHandState, boneRotations) == 64);
static_assert(__builtin_offsetof(kyxpHandState, handScale) == 468);
#endif

#endif
