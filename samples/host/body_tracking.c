/* Drives libkyxbody's body-tracking interface: creates an IK context from preset 1,
   feeds it a second of a user standing still (headset and two controllers at 90 Hz)
   and prints the head and wrists it finds, with the confidence and its cause. */
#include <stdio.h>

#include "host.h"
#include "kyx_body.h"

typedef int32_t (*kyxBodyTrackingDll_Initialize_fn)(void);
typedef void (*kyxBodyTrackingDll_Shutdown_fn)(void);
typedef const char* (*kyxBodyTrackingDll_GetVersion_fn)(int32_t*, int32_t*, int32_t*);
typedef int32_t (*kyxBodyTrackingDll_CreateContext_fn)(kyxBodyTrackingHandle*, int32_t, const char*);
typedef int32_t (*kyxBodyTrackingDll_DestroyContext_fn)(kyxBodyTrackingHandle);
typedef int32_t (*kyxBodyTrackingDll_Update_fn)(kyxBodyTrackingHandle, const kyxBodyTrackingInput*, bool,
                                                kyxBodyPoseOutput*);

static void set_pose(kyxBodyTrackedPose* pose, float x, float y, float z, float qx, float qy, float qz, float qw) {
  pose->position[0] = x;
  pose->position[1] = y;
  pose->position[2] = z;
  pose->orientation[0] = qx;
  pose->orientation[1] = qy;
  pose->orientation[2] = qz;
  pose->orientation[3] = qw;
  pose->status = 2;
}

static void print_joint(const char* name, const kyxBodyOutputJoint* joint) {
  printf("  %-11s (%7.2f, %7.2f, %7.2f) cm\n", name, joint->position[0], joint->position[1], joint->position[2]);
}

int run_body_tracking(void* library_handle) {
  HOST_LOOKUP(kyxBodyTrackingDll_Initialize);
  HOST_LOOKUP(kyxBodyTrackingDll_Shutdown);
  HOST_LOOKUP(kyxBodyTrackingDll_GetVersion);
  HOST_LOOKUP(kyxBodyTrackingDll_CreateContext);
  HOST_LOOKUP(kyxBodyTrackingDll_DestroyContext);
  HOST_LOOKUP(kyxBodyTrackingDll_Update);
  if (!kyxBodyTrackingDll_Initialize_ || !kyxBodyTrackingDll_Shutdown_ || !kyxBodyTrackingDll_GetVersion_ ||
      !kyxBodyTrackingDll_CreateContext_ || !kyxBodyTrackingDll_DestroyContext_ || !kyxBodyTrackingDll_Update_)
    return 1;

  printf("body tracking %s\n", kyxBodyTrackingDll_GetVersion_(NULL, NULL, NULL));
  kyxBodyTrackingDll_Initialize_();
  host_expect_console("the body solver's set-up, as information");
  kyxBodyTrackingHandle handle = 0;
  int32_t result = kyxBodyTrackingDll_CreateContext_(&handle, kyxBodyTrackingContext_IK, "PRESET:1");
  if (result != 0) {
    printf("  CreateContext failed: %d\n", result);
    return 1;
  }

  /* A user standing at ease, facing +z, with a slight sway: the headset upright at
     172 cm, the controllers in the hands hanging at the sides (where the tracker's own
     standing body places them). */
  kyxBodyTrackingInput input;
  kyxBodyPoseOutput output = {0};
  int solved = 0;
  for (int frame = 0; frame < 90; ++frame) {
    const float sway = (float)(frame % 30 - 15) / 30.0f; /* half a centimetre either way */
    set_pose(&input.head, sway, 172.0f, 11.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    set_pose(&input.leftHand, 35.0f + sway, 78.2f, 2.5f, -0.504f, 0.383f, -0.616f, -0.469f);
    set_pose(&input.rightHand, -35.0f + sway, 78.2f, 2.5f, 0.504f, 0.383f, -0.616f, 0.469f);
    if (kyxBodyTrackingDll_Update_(handle, &input, true, &output) == 0) ++solved;
  }
  printf("  %d of 90 frames solved\n", solved);
  print_joint("head", &output.joints[kyxBodyJoint_Head]);
  print_joint("left wrist", &output.joints[kyxBodyJoint_LeftWrist]);
  print_joint("right wrist", &output.joints[kyxBodyJoint_RightWrist]);
  /* The confidence is the smallest of three factors, each at most 0.99; the cause names
     that factor (the first of a tie), which is no fault of the pose. */
  printf("  confidence %.3f (0.990 at most); the factor that sets it, a cause and not a fault: %s\n", output.confidence,
         output.cause == 0 ? "joint limits" : output.cause == 1 ? "body collision" : output.cause == 2 ? "pose prior" : "no solve");
  kyxBodyTrackingDll_DestroyContext_(handle);
  kyxBodyTrackingDll_Shutdown_();
  return solved > 0 ? 0 : 1;
}
