#ifndef KYXAVATAR2_TRACKING_RECORDS_H
#define KYXAVATAR2_TRACKING_RECORDS_H

/* The tracking provider records that the headset tracking bridge fills and the avatar
 * runtime reads, byte for byte. Both libraries' public headers include this one. */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kyxAvatar2Vector3f {
  float x;
  float y;
  float z;
} kyxAvatar2Vector3f;

/* A rotation quaternion; w is the scalar part. */
typedef struct kyxAvatar2Quatf {
  float x;
  float y;
  float z;
  float w;
} kyxAvatar2Quatf;

/* Position, orientation, scale: ten packed floats; arrays of transforms are packed too. */
typedef struct kyxAvatar2Transform_ {
  kyxAvatar2Vector3f position;
  kyxAvatar2Quatf orientation;
  kyxAvatar2Vector3f scale;
} kyxAvatar2Transform;

enum { kyxAvatar2FaceExpressionCount = 72, kyxAvatar2HandBoneCount = 17 };

/* One weight and one confidence per face expression, in the runtime's expression order. */
typedef struct kyxAvatar2FacePose {
  float expressionWeights[kyxAvatar2FaceExpressionCount];
  float expressionConfidences[kyxAvatar2FaceExpressionCount];
} kyxAvatar2FacePose;

typedef struct kyxAvatar2EyeState {
  kyxAvatar2Quatf orientation; /* relative to the head */
  kyxAvatar2Vector3f position;
  uint8_t isValid;
  uint8_t reserved[3];
} kyxAvatar2EyeState;

typedef struct kyxAvatar2EyePose {
  kyxAvatar2EyeState eyes[2];
} kyxAvatar2EyePose;

/* Hand 0 is the left hand, hand 1 the right. */
typedef struct kyxAvatar2HandTrackingState {
  kyxAvatar2Transform wristTransforms[2];
  kyxAvatar2Quatf boneRotations[2][kyxAvatar2HandBoneCount];
  float handScales[2];
  uint8_t isTracked[2];
  uint8_t isHighConfidence[2];
} kyxAvatar2HandTrackingState;

/* Each callback fills the record it is given and answers whether it did. */
typedef struct kyxAvatar2FacePoseProvider_ {
  void* context;
  bool (*facePoseCallback)(kyxAvatar2FacePose* pose, void* context);
} kyxAvatar2FacePoseProvider;

typedef struct kyxAvatar2EyePoseProvider_ {
  void* context;
  bool (*eyePoseCallback)(kyxAvatar2EyePose* pose, void* context);
} kyxAvatar2EyePoseProvider;

typedef struct kyxAvatar2HandTrackingDataContext {
  void* context;
  bool (*handTrackingCallback)(kyxAvatar2HandTrackingState* state, void* context);
} kyxAvatar2HandTrackingDataContext;

#ifdef __cplusplus
}
#endif

#endif
