#ifndef KYX_BODY_RECORDS_H
#define KYX_BODY_RECORDS_H

/* The records of the kyxBody_ functions, byte for byte: the body library declares its
 * exports over them and the avatar runtime forwards them unchanged. Little-endian,
 * natural alignment; every padding byte is named. */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* (origin << 16) | code; origins 0 body API, 1 body tracking, 2 lip sync, 3 hand tracking. */
typedef uint32_t kyxBodyStatus;
enum {
  kyxBodyStatus_Success = 0,
  kyxBodyStatus_Failed = 1,             /* a refused reconfiguration, a failed tracking call */
  kyxBodyStatus_NoFreeSlot = 2,         /* 1024 contexts exist */
  kyxBodyStatus_InvalidParameter = 3,   /* bad handle, null pointer, wrong record size or value */
  kyxBodyStatus_LibraryNotFound = 4,    /* the avatar runtime's forwarder could not load the library */
  kyxBodyStatus_NotInitialized = 8,     /* body tracking not active; a forwarder before kyxBody_Initialize */
  kyxBodyStatus_TrackerUpdateFailed = 0x10001,
  kyxBodyStatus_TrackerConfigRefused = 0x10002,
  kyxBodyStatus_TrackingTypeUnsupported = 0x10003,
  kyxBodyStatus_LipSyncFailed = 0x20001,
  kyxBodyStatus_LipSyncInitFailed = 0x20002,
  kyxBodyStatus_LipSyncInvalid = 0x20003,  /* lip-sync type other than 1 to 3, or audio above 65536 bytes */
  kyxBodyStatus_LipSyncNoBuffer = 0x20008  /* audio fed to a context without lip sync */
};

/* Handles run from 1 to 1024. */
typedef uint32_t kyxBodyHandle;

/* Position, orientation (x, y, z, w), scale: ten floats. Scales passed in are ignored,
   scales written are 1. */
typedef struct kyxBodyTransform {
  float position[3];
  float orientation[4];
  float scale[3];
} kyxBodyTransform;

/* Axes and units of every transform crossing the API. The tracker's own frame has +Y up
   and +X toward the avatar's left, in centimetres. */
typedef enum kyxBodyCoordinateSystem {
  kyxBodyCoordinateSystem_Internal = 0,      /* the tracker's frame, centimetres */
  kyxBodyCoordinateSystem_MirroredX = 1,     /* x negated, metres */
  kyxBodyCoordinateSystem_ZUp = 2,           /* X = +Z, Y = -X, Z = +Y, centimetres */
  kyxBodyCoordinateSystem_HalfTurnY = 3      /* x and z negated, metres */
} kyxBodyCoordinateSystem;

typedef enum kyxBodyHandState {
  kyxBodyHandState_NotTracked = 0,
  kyxBodyHandState_Controller = 1,
  kyxBodyHandState_HandTracking = 2
} kyxBodyHandState;

typedef enum kyxBodySignalType {
  kyxBodySignalType_VisemeOn = 0,
  kyxBodySignalType_VisemeOff = 1,
  kyxBodySignalType_VisemeAmount = 2,
  kyxBodySignalType_VisemeSmoothing = 3,
  kyxBodySignalType_LaughterAmount = 4,
  kyxBodySignalType_Calibrate = 5
} kyxBodySignalType;

typedef enum kyxLipSyncAudioDataType {
  kyxLipSyncAudioDataType_S16_Mono = 0,
  kyxLipSyncAudioDataType_S16_Stereo = 1,   /* interleaved */
  kyxLipSyncAudioDataType_F32_Mono = 2,
  kyxLipSyncAudioDataType_F32_Stereo = 3    /* interleaved */
} kyxLipSyncAudioDataType;

typedef enum kyxBodyOffsetKind {
  kyxBodyOffsetKind_Tracker = 0,            /* handed to the tracker as given */
  kyxBodyOffsetKind_LeftController = 1,     /* controller to wrist */
  kyxBodyOffsetKind_RightController = 2,
  kyxBodyOffsetKind_LeftHandTracking = 3,   /* hand-tracking wrist */
  kyxBodyOffsetKind_RightHandTracking = 4
} kyxBodyOffsetKind;

enum { kyxBodyInputKind_ThreePoint = 0, kyxBodyInputKind_HandTracking = 1 };

/* Creation options (48 bytes). */
typedef struct kyxBodyOptions {
  int32_t lipSyncType;          /* 0 none, 1 feature provider, 2 network provider, 3 with laughter */
  int32_t bodyTrackingType;     /* 0 none; 1 the tracker (poses and skeletons); 2 body
                                   tracking on without a tracker: kyxBody_GetPose,
                                   _GetPoseV2, _GetPoseV2Ext, _GetPoseV3, _GetFullBodyPose,
                                   _GetSkeleton, _GetSkeletonV2, _GetSkeletonV3,
                                   _GetFullBodySkeleton, _RestartTracking, _EnableHipLock,
                                   _EnableHipLockWithInput, _DisableHipLock and the
                                   calibrate signal of _SendSignal answer 8;
                                   kyxBody_SetCalibration and _SetOffset answer 0.
                                   Others: 0x10003 */
  int32_t coordinateSystem;     /* kyxBodyCoordinateSystem */
  uint8_t reserved0[4];
  uint64_t sampleRate;          /* Hz */
  uint64_t bufferSize;          /* sample frames */
  bool autoCalibration;
  uint8_t reserved1[7];
  const char* configPath;       /* JSON configuration file of the body tracker, or null */
} kyxBodyOptions;

/* One controller (16 bytes): the analog values and flags shape the hand that follows it. */
typedef struct kyxBodyControllerState {
  uint8_t active;
  uint8_t reserved0[3];
  float analog0;
  float analog1;
  uint8_t flag0;
  uint8_t flag1;
  uint8_t reserved1[2];
} kyxBodyControllerState;

/* Input kind 0 (156 bytes): head and two controllers. */
typedef struct kyxBodyThreePointInput {
  kyxBodyTransform head;
  uint8_t headValid;
  uint8_t reserved[3];
  kyxBodyTransform leftController;   /* read only while its state is active */
  kyxBodyTransform rightController;
  kyxBodyControllerState leftState;
  kyxBodyControllerState rightState;
} kyxBodyThreePointInput;

enum { kyxBodyHandJointCount = 17 };

/* Input kind 1 (676 bytes): head, wrists and hand-joint orientations relative to their parents. */
typedef struct kyxBodyHandTrackingInput {
  kyxBodyTransform head;
  uint8_t headValid;
  uint8_t reserved[3];
  kyxBodyTransform leftWrist;
  kyxBodyTransform rightWrist;
  float leftJoints[kyxBodyHandJointCount][4];
  float rightJoints[kyxBodyHandJointCount][4];
  uint8_t leftHandPresent;
  uint8_t rightHandPresent;
  uint8_t leftJointsPresent;
  uint8_t rightJointsPresent;
  float handScale;
} kyxBodyHandTrackingInput;

/* Joint numberings of the pose and skeleton records.
 *
 * Body joints, the tracker's 26 (parent in brackets): 0 Root, 1 Hips (0), 2 SpineLower
 * (1), 3 SpineMiddle (2), 4 SpineUpper (3), 5 Chest (4), 6 Neck (5), 7 Head (6);
 * 8 LeftShoulder (5), 9 LeftScapula (8), 10 LeftArmUpper (9), 11 LeftArmLower (10),
 * 12 LeftWristTwist (11), 13 LeftWrist (12); 14-19 the same on the right (14 from 5);
 * 20 LeftUpperLeg (1), 21 LeftLowerLeg (20), 22 LeftFoot (21); 23-25 the same on the
 * right (23 from 1).
 *
 * Hand joints, 17 a hand, numbered 1 to 17 (0 is the wrist; parent number in brackets):
 * 1 ThumbTrapezium (0), 2 ThumbMetacarpal (1), 3 ThumbProximal (2), 4 ThumbDistal (3),
 * 5 IndexProximal (0), 6 IndexIntermediate (5), 7 IndexDistal (6), 8 MiddleProximal
 * (0), 9 MiddleIntermediate (8), 10 MiddleDistal (9), 11 RingProximal (0),
 * 12 RingIntermediate (11), 13 RingDistal (12), 14 LittleMetacarpal (0),
 * 15 LittleProximal (14), 16 LittleIntermediate (15), 17 LittleDistal (16).
 *
 * V1, 50 joints (kyxBodyPose, kyxBodySkeleton): 0-15 the body joints 0-8, 10, 11, 13,
 * 14, 16, 17, 19 (no scapulae, wrist twists or legs; parents -1, 0, 1, 2, 3, 4, 5, 6, 5,
 * 8, 9, 10, 5, 12, 13, 14), so the wrists are 11 and 15; hand numbers 1-17 at 16-32
 * (left) and 33-49 (right).
 * V2, 54 joints (kyxBodyPoseV2, kyxBodySkeletonV2): 0-19 the body joints 0-19 (no
 * legs), wrists 13 and 19; hands at 20-36 and 37-53.
 * Full body, 60 joints (kyxBodyFullBodyPose, kyxBodyFullBodySkeleton): 0-25 the body
 * joints, wrists 13 and 19; hands at 26-42 and 43-59.
 * V3, 70 joints (kyxBodyPoseV3, kyxBodySkeletonV3), the hands in the joint order of the
 * OpenXR hand-tracking extension: 0-12 the body joints 0-12; 13-17 the body joints
 * 14-18 (RightShoulder to RightWristTwist); 18 LeftPalm, 19 LeftWrist (parent 11, the
 * arm's lower joint), 20-23 LeftThumb Metacarpal, Proximal, Distal, Tip; then Index,
 * Middle and Ring with Metacarpal, Proximal, Intermediate, Distal, Tip at 24-28, 29-33
 * and 34-38, and Little at 39-43; 44-69 the right hand in the same order (44 RightPalm,
 * 45 RightWrist, parent 16). No legs. In each skeleton record every joint names its
 * parent. */
enum {
  kyxBodyPoseV1JointCount = 50,
  kyxBodyPoseV2JointCount = 54,
  kyxBodyFullBodyJointCount = 60,
  kyxBodyPoseV3JointCount = 70
};

/* GetPose (948 bytes): orientations in the V1 numbering, each relative to its parent. */
typedef struct kyxBodyPose {
  kyxBodyTransform root;
  kyxBodyTransform leftWrist;
  kyxBodyTransform rightWrist;
  float hipsOffset[3];                                /* hips position minus root position */
  float orientations[kyxBodyPoseV1JointCount][4];
  int32_t trackerState;
  uint8_t leftHandTracked;
  uint8_t rightHandTracked;
  uint8_t poseValid;
  uint8_t reserved;
  int32_t leftHandState;                              /* kyxBodyHandState */
  int32_t rightHandState;
} kyxBodyPose;

/* GetPoseV2 (2184 bytes): global transforms in the V2 numbering. */
typedef struct kyxBodyPoseV2 {
  kyxBodyTransform joints[kyxBodyPoseV2JointCount];
  uint8_t poseValid;
  uint8_t reserved[3];
  float trackerQuality;
  int32_t trackerCategory;
  int32_t leftHandState;
  int32_t rightHandState;
  int32_t trackerState;
} kyxBodyPoseV2;

/* GetFullBodyPose (2424 bytes). */
typedef struct kyxBodyFullBodyPose {
  kyxBodyTransform joints[kyxBodyFullBodyJointCount];
  uint8_t poseValid;
  uint8_t reserved[3];
  float trackerQuality;
  int32_t trackerCategory;
  int32_t leftHandState;
  int32_t rightHandState;
  int32_t trackerState;
} kyxBodyFullBodyPose;

/* One V3 joint (44 bytes). */
typedef struct kyxBodyPoseJoint {
  kyxBodyTransform transform;
  uint8_t tracked;
  uint8_t valid;
  uint8_t reserved[2];
} kyxBodyPoseJoint;

/* GetPoseV3 (3104 bytes): global transforms, hands in the 26-joint order of hand tracking. */
typedef struct kyxBodyPoseV3 {
  kyxBodyPoseJoint joints[kyxBodyPoseV3JointCount];
  uint8_t poseValid;
  uint8_t reserved[3];
  float trackerQuality;
  int32_t trackerCategory;
  int32_t leftHandState;
  int32_t rightHandState;
  int32_t trackerState;
} kyxBodyPoseV3;

/* One skeleton joint (48 bytes). */
typedef struct kyxBodySkeletonJoint {
  int32_t index;
  int32_t parent;               /* -1 for the root */
  kyxBodyTransform transform;
} kyxBodySkeletonJoint;

/* GetSkeleton (2416 bytes): rest transforms relative to the parent. */
typedef struct kyxBodySkeleton {
  kyxBodySkeletonJoint joints[kyxBodyPoseV1JointCount];
  uint64_t jointCount;
  float height;                 /* metres */
  float armSpan;                /* metres */
} kyxBodySkeleton;

/* GetSkeletonV2 (2600 bytes), GetFullBodySkeleton (2888), GetSkeletonV3 (3368): global rest transforms. */
typedef struct kyxBodySkeletonV2 {
  kyxBodySkeletonJoint joints[kyxBodyPoseV2JointCount];
  uint64_t jointCount;
} kyxBodySkeletonV2;

typedef struct kyxBodyFullBodySkeleton {
  kyxBodySkeletonJoint joints[kyxBodyFullBodyJointCount];
  uint64_t jointCount;
} kyxBodyFullBodySkeleton;

typedef struct kyxBodySkeletonV3 {
  kyxBodySkeletonJoint joints[kyxBodyPoseV3JointCount];
  uint64_t jointCount;
} kyxBodySkeletonV3;

/* The hand synthesis' configuration (88 bytes). size: at least 88 in, 88 out. Flags are
   written as 0 or 1; any non-zero byte reads as 1. */
typedef struct kyxBodyQuilletSyntheticPoseConfig {
  uint32_t size;
  uint8_t predictLostHands;
  uint8_t extrapolateLostHands;
  uint8_t reserved0[2];
  int32_t poseHistoryLength;
  float predictionThreshold;
  float maxExtrapolationAge;    /* seconds */
  uint8_t filterControllerHands;
  uint8_t reserved1[3];
  uint32_t reserved2;           /* neither read nor written */
  float measurementSetting;
  uint8_t handFlagsEnabled;
  uint8_t handRotationsEnabled;
  uint8_t reserved3[2];
  float fixedTimeStep;          /* seconds; 0 uses each step's elapsed time */
  float controllerFilter[5];
  float handTimerDurationA;     /* seconds */
  float handTimerDurationB;
  float reachScale;
  float handNearFactor;
  float handFarFactor;
  float controllerNearFactor;
  float controllerFarFactor;
} kyxBodyQuilletSyntheticPoseConfig;

#ifdef __cplusplus
}
#endif

#endif /* KYX_BODY_RECORDS_H */
