/* The body library: a body pose from a headset and two controllers.
 *
 * Creates a body context that tracks the body in metres, with y up and -z forward (the
 * avatar runtime's axes), feeds it a second of a user standing still (headset at
 * 1.72 m, the controllers in the hands at the sides, 90 frames) and reads the pose
 * after each frame. Prints where the last pose puts the head and the wrists. */
#include <stdio.h>

#include "kyx_body.h"

static kyxBodyTransform at(float x, float y, float z, float qx, float qy, float qz, float qw) {
  const kyxBodyTransform transform = {{x, y, z}, {qx, qy, qz, qw}, {1.0f, 1.0f, 1.0f}};
  return transform;
}

int main(void) {
  if (kyxBody_Initialize() != 0) return 1;
  kyxBodyOptions options;
  options.configPath = NULL; /* the tracker's built-in configuration */
  kyxBody_InitBodyOptions(&options);
  options.bodyTrackingType = 1;
  options.coordinateSystem = kyxBodyCoordinateSystem_HalfTurnY;
  kyxBodyHandle body = 0;
  kyxBodyStatus status = kyxBody_CreateContext(&body, &options);
  if (status != 0) {
    printf("kyxBody_CreateContext: %s\n", kyxBody_GetStatusDescription(status));
    return 1;
  }

  kyxBodyThreePointInput input = {0};
  input.head = at(0.0f, 1.72f, -0.11f, 0.0f, 0.0f, 0.0f, 1.0f);
  input.headValid = 1;
  input.leftController = at(-0.35f, 0.782f, -0.025f, 0.504f, 0.383f, 0.616f, -0.469f);
  input.rightController = at(0.35f, 0.782f, -0.025f, -0.504f, 0.383f, 0.616f, 0.469f);
  input.leftState.active = input.rightState.active = 1;
  kyxBodyPoseV3 pose = {0};
  for (int frame = 0; frame < 90 && status == 0; ++frame) {
    status = kyxBody_FeedInput(body, kyxBodyInputKind_ThreePoint, &input, sizeof input);
    if (status == 0) status = kyxBody_GetPoseV3(body, &pose);
  }
  if (status != 0) printf("tracking: %s\n", kyxBody_GetStatusDescription(status));

  /* Joints of the V3 pose: 7 the head, 19 and 45 the wrists; positions in metres. */
  const float* head = pose.joints[7].transform.position;
  const float* left = pose.joints[19].transform.position;
  const float* right = pose.joints[45].transform.position;
  const int tracked = status == 0 && pose.poseValid;
  if (tracked)
    printf("pose: head at (%.2f, %.2f, %.2f), wrists at (%.2f, %.2f, %.2f) and (%.2f, %.2f, %.2f)\n", head[0],
           head[1], head[2], left[0], left[1], left[2], right[0], right[1], right[2]);
  /* The head joint sits a little below the headset (1.72 m). */
  const int upright = tracked && head[1] > 1.5f && head[1] < 1.8f;
  printf(upright ? "PASS: a valid pose, its head below the headset\n"
         : tracked ? "FAIL: the pose's head is not below the headset\n"
                   : "FAIL: no valid pose\n");
  kyxBody_DestroyContext(body);
  kyxBody_Shutdown();
  return upright ? 0 : 1;
}
