#ifndef KYXAVATAR2_TYPES_H
#define KYXAVATAR2_TYPES_H

/* Types shared by every part of the runtime's C interface. */

#include <stdbool.h>
#include <stdint.h>

/* The answer of every exported function. */
typedef int32_t kyxAvatar2Result;
enum {
  kyxAvatar2Result_Success = 0,
  kyxAvatar2Result_Unknown = 1,
  kyxAvatar2Result_OutOfMemory = 2,
  kyxAvatar2Result_NotInitialized = 3,
  kyxAvatar2Result_AlreadyInitialized = 4,
  kyxAvatar2Result_BadParameter = 5,
  kyxAvatar2Result_Unsupported = 6,
  kyxAvatar2Result_NotFound = 7,
  kyxAvatar2Result_AlreadyExists = 8,
  kyxAvatar2Result_IndexOutOfRange = 9,
  kyxAvatar2Result_InvalidEntity = 10,
  kyxAvatar2Result_InvalidThread = 11,
  kyxAvatar2Result_BufferTooSmall = 12,
  kyxAvatar2Result_DataNotAvailable = 13,
  kyxAvatar2Result_InvalidData = 14,
  kyxAvatar2Result_SkeletonMismatch = 15,
  kyxAvatar2Result_LibraryLoadFailed = 16,
  kyxAvatar2Result_Pending = 17,
  kyxAvatar2Result_MissingAccessToken = 18,
  kyxAvatar2Result_MemoryLeak = 19,
  kyxAvatar2Result_RequestCallbackNotSet = 20,
  kyxAvatar2Result_UnmatchedLoadFilters = 21,
  kyxAvatar2Result_DeserializationPending = 22,
  kyxAvatar2Result_StaticJointTypeFallback = 23,
  kyxAvatar2Result_UnableToConnectToDevTools = 24,
  kyxAvatar2Result_RequestCancelled = 25,
  kyxAvatar2Result_BufferLargerThanExpected = 26,
  kyxAvatar2Result_BufferMisaligned = 27,
  kyxAvatar2Result_TypeMismatch = 28,
  kyxAvatar2Result_Count = 29
};

/* A hand or a body side: no other value is a side. */
typedef int32_t kyxAvatar2Side;
enum { kyxAvatar2Side_Left = 0, kyxAvatar2Side_Right = 1 };

/* A joint type: the body and hand parts a tracking skeleton, a model's joints and the
 * joint-type queries name (kyxAvatar2TrackingJoint.jointType,
 * kyxAvatar2PrimitiveRenderState.nodeJointTypes, kyxAvatar2Entity_QueryJointTypeNodes);
 * a model maps each type to at most one of its joints. Fields holding one are int32_t.
 * _None marks a joint of no type; _Count is the number of types. */
typedef int32_t kyxAvatar2JointType;
enum {
  kyxAvatar2JointType_None = -1,
  kyxAvatar2JointType_Root = 0, kyxAvatar2JointType_Hips = 1,
  kyxAvatar2JointType_LeftLegUpper = 2, kyxAvatar2JointType_LeftLegLower = 3,
  kyxAvatar2JointType_LeftFootAnkle = 4, kyxAvatar2JointType_LeftFootBall = 5,
  kyxAvatar2JointType_RightLegUpper = 6, kyxAvatar2JointType_RightLegLower = 7,
  kyxAvatar2JointType_RightFootAnkle = 8, kyxAvatar2JointType_RightFootBall = 9,
  kyxAvatar2JointType_SpineLower = 10, kyxAvatar2JointType_SpineMiddle = 11,
  kyxAvatar2JointType_SpineUpper = 12, kyxAvatar2JointType_Chest = 13,
  kyxAvatar2JointType_Neck = 14, kyxAvatar2JointType_Head = 15,
  kyxAvatar2JointType_LeftShoulder = 16, kyxAvatar2JointType_LeftArmUpper = 17,
  kyxAvatar2JointType_LeftArmLower = 18, kyxAvatar2JointType_LeftHandWrist = 19,
  kyxAvatar2JointType_RightShoulder = 20, kyxAvatar2JointType_RightArmUpper = 21,
  kyxAvatar2JointType_RightArmLower = 22, kyxAvatar2JointType_RightHandWrist = 23,
  kyxAvatar2JointType_LeftHandThumbTrapezium = 24, kyxAvatar2JointType_LeftHandThumbMeta = 25,
  kyxAvatar2JointType_LeftHandThumbProximal = 26, kyxAvatar2JointType_LeftHandThumbDistal = 27,
  kyxAvatar2JointType_LeftHandIndexMeta = 28, kyxAvatar2JointType_LeftHandIndexProximal = 29,
  kyxAvatar2JointType_LeftHandIndexIntermediate = 30, kyxAvatar2JointType_LeftHandIndexDistal = 31,
  kyxAvatar2JointType_LeftHandMiddleMeta = 32, kyxAvatar2JointType_LeftHandMiddleProximal = 33,
  kyxAvatar2JointType_LeftHandMiddleIntermediate = 34, kyxAvatar2JointType_LeftHandMiddleDistal = 35,
  kyxAvatar2JointType_LeftHandRingMeta = 36, kyxAvatar2JointType_LeftHandRingProximal = 37,
  kyxAvatar2JointType_LeftHandRingIntermediate = 38, kyxAvatar2JointType_LeftHandRingDistal = 39,
  kyxAvatar2JointType_LeftHandPinkyMeta = 40, kyxAvatar2JointType_LeftHandPinkyProximal = 41,
  kyxAvatar2JointType_LeftHandPinkyIntermediate = 42, kyxAvatar2JointType_LeftHandPinkyDistal = 43,
  kyxAvatar2JointType_RightHandThumbTrapezium = 44, kyxAvatar2JointType_RightHandThumbMeta = 45,
  kyxAvatar2JointType_RightHandThumbProximal = 46, kyxAvatar2JointType_RightHandThumbDistal = 47,
  kyxAvatar2JointType_RightHandIndexMeta = 48, kyxAvatar2JointType_RightHandIndexProximal = 49,
  kyxAvatar2JointType_RightHandIndexIntermediate = 50, kyxAvatar2JointType_RightHandIndexDistal = 51,
  kyxAvatar2JointType_RightHandMiddleMeta = 52, kyxAvatar2JointType_RightHandMiddleProximal = 53,
  kyxAvatar2JointType_RightHandMiddleIntermediate = 54, kyxAvatar2JointType_RightHandMiddleDistal = 55,
  kyxAvatar2JointType_RightHandRingMeta = 56, kyxAvatar2JointType_RightHandRingProximal = 57,
  kyxAvatar2JointType_RightHandRingIntermediate = 58, kyxAvatar2JointType_RightHandRingDistal = 59,
  kyxAvatar2JointType_RightHandPinkyMeta = 60, kyxAvatar2JointType_RightHandPinkyProximal = 61,
  kyxAvatar2JointType_RightHandPinkyIntermediate = 62, kyxAvatar2JointType_RightHandPinkyDistal = 63,
  kyxAvatar2JointType_Count = 64
};

/* A load or query request; 0 is never issued. */
typedef int32_t kyxAvatar2RequestId;
enum { kyxAvatar2RequestId_Invalid = 0 };

/* Characters the caller owns, not terminated. A null data or a size of 0 reads as
 * the empty text. */
typedef struct kyxAvatar2StringView {
  const char* data;
  uint64_t size;
} kyxAvatar2StringView;

#endif
