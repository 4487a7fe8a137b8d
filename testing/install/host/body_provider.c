/* Tracks a body with the avatar runtime installed alone. Creating a body provider makes
 * the runtime load libkyxbody.so, which its install put beside it. A user stands still
 * (headset at 1.6 m, controllers at hip height); the provider feeds an entity, whose
 * tracked pose must turn valid within a second of frames. */
#include <stdio.h>
#include <string.h>

#include "kyxAvatar2/kyxAvatar2_Body.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "kyxAvatar2/kyxAvatar2_Tracking.h"

/* Bounds the loop in main: 60 frames of 1/60 s each add up to the one second allowed. */
enum { kFrames = 60 };

/* Handed to the provider through the input context in main. It needs no state of its own, so its
   context is NULL and it gives the same pose at each call. */
static bool standing_user(kyxAvatar2InputTrackingState* state, void* context) {
  (void)context;
  /* The rotation is a unit quaternion with w last, and the scale is 1; a transform left at zero
     would have neither a valid rotation nor any size. */
  const kyxAvatar2Transform identity = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
  memset(state, 0, sizeof *state);
  state->headsetActive = 1;
  state->controllerActive[0] = state->controllerActive[1] = 1;
  state->headsetTransform = identity;
  state->headsetTransform.position.y = 1.6f;
  for (int side = 0; side < 2; ++side) {
    state->controllerTransforms[side] = identity;
    /* Side 0 goes to x = -0.3 and side 1 to x = 0.3, both 0.5 m below the headset. */
    state->controllerTransforms[side].position.x = side == 0 ? -0.3f : 0.3f;
    state->controllerTransforms[side].position.y = 1.1f;
  }
  return true;
}

/* Prints the call's answer by name when it failed. */
static int failed(const char* call, kyxAvatar2Result result) {
  /* The answer is 0 or 1, so main can add the results up as a count of failed calls. */
  if (result == kyxAvatar2Result_Success) return 0;
  char name[64] = "";
  /* Passed by address, holding the buffer's 64 bytes on entry. The name starts as an empty string,
     so the printf has a terminated string even if nothing is written to it. */
  uint32_t size = sizeof name;
  kyxAvatar2_GetResultString(result, name, &size);
  printf("%s: %s\n", call, name);
  return 1;
}

int main(void) {
  kyxAvatar2InitializeInfo info;
  memset(&info, 0, sizeof info);
  info.clientVersion = "install check";
  info.platform = kyxAvatar2Platform_Pc;
  info.logLevel = kyxAvatar2LogLevel_Warn;
  info.normalWorkerCount = 1;
  info.maxNetworkUpdateFrequency = 60;
  /* The cast before the macro forms a compound literal, which C needs to assign a whole struct
     after its declaration. */
  info.clientRightAxis = (kyxAvatar2Vector3f)kyxAvatar2Vector3f_RuntimeRight;
  info.clientUpAxis = (kyxAvatar2Vector3f)kyxAvatar2Vector3f_RuntimeUp;
  info.clientForwardAxis = (kyxAvatar2Vector3f)kyxAvatar2Vector3f_RuntimeForward;
  if (failed("kyxAvatar2_Initialize", kyxAvatar2_Initialize(&info))) return 1;

  kyxAvatar2BodyProviderHandle provider = NULL;
  int failures = failed("kyxAvatar2Body_CreateProvider", kyxAvatar2Body_CreateProvider(0, &provider));
  kyxAvatar2EntityId entity = 0;
  bool valid = false;
  kyxAvatar2TrackingPoseView pose;
  memset(&pose, 0, sizeof pose);
  if (failures == 0) {
    const kyxAvatar2InputTrackingContext input = {NULL, standing_user};
    kyxAvatar2TrackingDataContext tracked;
    kyxAvatar2EntityCreateInfo create;
    memset(&create, 0, sizeof create);
    create.features = kyxAvatar2EntityFeature_Animation;
    failures += failed("kyxAvatar2Body_SetInputTrackingContext", kyxAvatar2Body_SetInputTrackingContext(provider, &input));
    failures += failed("kyxAvatar2Body_InitializeDataContext", kyxAvatar2Body_InitializeDataContext(provider, &tracked));
    failures += failed("kyxAvatar2Entity_Create", kyxAvatar2Entity_Create(&create, &entity));
    failures += failed("kyxAvatar2Tracking_SetBodyTrackingContext", kyxAvatar2Tracking_SetBodyTrackingContext(entity, &tracked));
    /* Ends at the first valid pose or the first failed call, so an error is printed once and not
       for each remaining frame. */
    for (int frame = 0; frame < kFrames && failures == 0 && !valid; ++frame) {
      failures += failed("kyxAvatar2_Update", kyxAvatar2_Update(1.0f / 60.0f));
      failures += failed("kyxAvatar2Tracking_GetPoseValid", kyxAvatar2Tracking_GetPoseValid(entity, &valid));
    }
    /* Read only once valid; otherwise the pose keeps its zeroed joint count, which the exit status
       also tests. */
    if (valid) failures += failed("kyxAvatar2Tracking_GetPose", kyxAvatar2Tracking_GetPose(entity, &pose));
  }
  if (failures == 0 && valid && pose.jointCount > 0)
    printf("body provider created; tracked pose valid, %u joints\n", pose.jointCount);
  else if (failures == 0)
    printf("the tracked pose stayed invalid over %d frames\n", kFrames);

  /* Reached after failures too, so the guards skip what was never created. The entity goes before
     the provider that feeds it, and the runtime last. */
  if (entity != 0) kyxAvatar2Entity_Destroy(entity);
  if (provider != NULL) kyxAvatar2Body_DestroyProvider(provider);
  kyxAvatar2_Shutdown();
  return failures == 0 && valid && pose.jointCount > 0 ? 0 : 1;
}
