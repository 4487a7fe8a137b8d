/* The tracking, body and lip-sync records compile as C11 with the layouts the host sees. */
#include <stddef.h>

#include "kyxAvatar2/kyxAvatar2_Body.h"
#include "kyxAvatar2/kyxAvatar2_BodyLibrary.h"
#include "kyxAvatar2/kyxAvatar2_BodyRecording.h"
#include "kyxAvatar2/kyxAvatar2_LipSync.h"
#include "kyxAvatar2/kyxAvatar2_Tracking.h"

_Static_assert(sizeof(kyxAvatar2TrackingJoint) == 8, "joint");
_Static_assert(offsetof(kyxAvatar2TrackingJoint, parentIndex) == 4, "joint parent");
_Static_assert(sizeof(kyxAvatar2TrackingPose) == 24, "pose");
_Static_assert(offsetof(kyxAvatar2TrackingPose, scales) == 16, "pose scales");
_Static_assert(sizeof(kyxAvatar2TrackingSkeleton) == 48, "skeleton");
_Static_assert(offsetof(kyxAvatar2TrackingSkeleton, joints) == 16, "skeleton joints");
_Static_assert(offsetof(kyxAvatar2TrackingSkeleton, restPose) == 24, "skeleton rest pose");
_Static_assert(sizeof(kyxAvatar2TrackingPoseView) == 40, "pose view");
_Static_assert(offsetof(kyxAvatar2TrackingPoseView, localTransforms) == 8, "view local");
_Static_assert(offsetof(kyxAvatar2TrackingPoseView, reserved) == 32, "view reserved");
_Static_assert(sizeof(kyxAvatar2TrackingState) == 208, "state");
_Static_assert(offsetof(kyxAvatar2TrackingState, headsetTransform) == 8, "state headset");
_Static_assert(offsetof(kyxAvatar2TrackingState, input) == 128, "state input");
_Static_assert(offsetof(kyxAvatar2TrackingState, input.controllerInactive) == 180, "state inactive");
_Static_assert(offsetof(kyxAvatar2TrackingState, skeletonVersion) == 188, "state version");
_Static_assert(offsetof(kyxAvatar2TrackingState, handScales) == 200, "state scales");
_Static_assert(sizeof(kyxAvatar2TrackingDataContext) == 32, "data context");
_Static_assert(offsetof(kyxAvatar2TrackingDataContext, poseCallback) == 24, "pose callback");
_Static_assert(sizeof(kyxAvatar2Visemes) == 64, "visemes");
_Static_assert(sizeof(kyxAvatar2LipSyncContext) == 16, "lip-sync context");
_Static_assert(sizeof(kyxAvatar2LipSyncProviderConfig) == 12, "lip-sync config");
_Static_assert(sizeof(kyxAvatar2InputTrackingState) == 128, "input tracking state");
_Static_assert(sizeof(kyxAvatar2InputControlState) == 52, "input control state");
_Static_assert(offsetof(kyxAvatar2InputControlState, left) == 8, "left block");
_Static_assert(offsetof(kyxAvatar2InputControlState, right) == 32, "right block");
_Static_assert(offsetof(kyxAvatar2InputControlState, left.inputValues) == 20, "left values");
_Static_assert(sizeof(kyxAvatar2InputControlContext) == 16, "control context");
_Static_assert(sizeof(kyxAvatar2InputTrackingContext) == 16, "tracking context");
_Static_assert(sizeof(kyxAvatar2InputTrackingClampSettings) == 16, "clamp settings");
_Static_assert(offsetof(kyxAvatar2InputTrackingClampSettings, untrackDistance) == 12, "untrack distance");
_Static_assert(sizeof(kyxAvatar2RestBehaviorSettings) == 688, "rest settings");
_Static_assert(offsetof(kyxAvatar2RestBehaviorSettings, estimateHeadRotation) == 28, "estimate rotation");
_Static_assert(offsetof(kyxAvatar2RestBehaviorSettings, restRotController) == 56, "rest rotation");
_Static_assert(offsetof(kyxAvatar2RestBehaviorSettings, headRelRestPosHandTracking) == 88, "hand rest position");
_Static_assert(offsetof(kyxAvatar2RestBehaviorSettings, restBoneRotations[1]) == 416, "right bones");

size_t restBehaviorSettingsSizeInC(void) { return sizeof(kyxAvatar2RestBehaviorSettings); }
size_t trackingStateSizeInC(void) { return sizeof(kyxAvatar2TrackingState); }
