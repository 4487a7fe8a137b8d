/* A tracked avatar: a headset and two controllers drive the default model's body.
 *
 * Starts the runtime in its own axes and creates a body-tracking provider, which runs
 * the body library beside the runtime. The host hands the provider its headset and
 * controllers through an input callback; the provider's tracking record, bound to an
 * entity that shows the default model, turns them into the entity's pose. The user
 * stands still until the model renders, then walks 0.6 m to the right over two
 * seconds. The head joint is found among the model's nodes by its joint type,
 * kyxAvatar2JointType_Head, and the program checks that it followed the headset: that
 * it moved as far, within 0.1 m. */
#define _POSIX_C_SOURCE 200809L /* nanosleep */
#include <stdio.h>
#include <string.h>

#include "hello_runtime.h"
#include "kyxAvatar2/kyxAvatar2_Body.h"
#include "kyxAvatar2/kyxAvatar2_Tracking.h"

enum { kWalkFrames = 2 * kFramesPerSecond };
static const float kWalk = 0.6f; /* metres to the right */

/* Where the user stands: x of the headset and both controllers. */
static float user_x;

static bool read_headset_and_controllers(kyxAvatar2InputTrackingState* state, void* context) {
  (void)context;
  const kyxAvatar2Transform upright = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
  memset(state, 0, sizeof *state);
  state->headsetActive = 1;
  state->controllerActive[kyxAvatar2Side_Left] = state->controllerActive[kyxAvatar2Side_Right] = 1;
  state->headsetTransform = upright;
  state->headsetTransform.position.x = user_x;
  state->headsetTransform.position.y = 1.6f;
  for (int side = kyxAvatar2Side_Left; side <= kyxAvatar2Side_Right; ++side) {
    state->controllerTransforms[side] = upright;
    state->controllerTransforms[side].position.x = user_x + (side == kyxAvatar2Side_Left ? -0.3f : 0.3f);
    state->controllerTransforms[side].position.y = 1.1f;
  }
  return true;
}

int main(void) {
  const kyxAvatar2EntityId entity = hello_start_with_avatar();
  if (entity == 0) return 1;

  /* The provider, fed by the host's callback; its record goes to the entity. */
  kyxAvatar2BodyProviderHandle provider = NULL;
  kyxAvatar2TrackingDataContext tracking;
  const kyxAvatar2InputTrackingContext input = {NULL, read_headset_and_controllers};
  if (kyxAvatar2Body_CreateProvider(0, &provider) != kyxAvatar2Result_Success ||
      kyxAvatar2Body_SetInputTrackingContext(provider, &input) != kyxAvatar2Result_Success ||
      kyxAvatar2Body_InitializeDataContext(provider, &tracking) != kyxAvatar2Result_Success ||
      kyxAvatar2Tracking_SetBodyTrackingContext(entity, &tracking) != kyxAvatar2Result_Success)
    return 1;

  /* Standing still until the head is drawn and the tracked pose is valid, and a second
   * more, for the body to settle. */
  kyxAvatar2Vector3f start = {0.0f, 0.0f, 0.0f}, end = {0.0f, 0.0f, 0.0f};
  bool valid = false;
  int frame = 0;
  for (; frame < kMaxLoadFrames && !(valid && hello_head_position(entity, &start)); ++frame)
    if (!hello_run_frame() || kyxAvatar2Tracking_GetPoseValid(entity, &valid) != kyxAvatar2Result_Success) return 1;
  int followed = frame < kMaxLoadFrames;
  for (int settle = 0; followed && settle < kFramesPerSecond; ++settle) followed = hello_run_frame();
  followed = followed && hello_head_position(entity, &start);

  /* Two seconds of walking, then the head's path beside the headset's. */
  for (frame = 1; followed && frame <= kWalkFrames; ++frame) {
    user_x = kWalk * (float)frame / kWalkFrames;
    followed = hello_run_frame();
  }
  followed = followed && hello_head_position(entity, &end);
  const float moved = end.x - start.x;
  if (followed)
    printf("the headset moved %.2f m to the right, the head joint %.2f m (height %.2f m)\n", kWalk, moved, end.y);
  else
    printf("no head joint was drawn within %d frames\n", kMaxLoadFrames);

  followed = followed && moved > kWalk - 0.1f && moved < kWalk + 0.1f;
  printf(followed ? "PASS: the head joint followed the headset\n"
                  : "FAIL: the head joint did not follow the headset\n");

  kyxAvatar2Entity_Destroy(entity);
  kyxAvatar2Body_DestroyProvider(provider);
  kyxAvatar2_Shutdown();
  return followed ? 0 : 1;
}
