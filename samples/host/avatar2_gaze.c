/* Drives the legacy gaze of libkyxavatar2: creates an entity with the legacy face
   behaviours and three gaze targets ahead of it, updates it and prints whether its eyes
   look ahead, moves a target, destroys the targets and shows that a target of an unknown
   type is refused. */
#include <stdio.h>
#include <string.h>

#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"

typedef kyxAvatar2Result (*kyxAvatar2Behavior_CreateGazeTargets_fn)(const kyxAvatar2GazeTarget*, int32_t);
typedef kyxAvatar2Result (*kyxAvatar2Behavior_DestroyGazeTargets_fn)(const int32_t*, int32_t);
typedef kyxAvatar2Result (*kyxAvatar2Behavior_UpdateGazeTargetPositions_fn)(const kyxAvatar2GazeTarget*, int32_t);
typedef kyxAvatar2Result (*kyxAvatar2Behavior_GetGazePos_fn)(kyxAvatar2EntityId, float*);

enum { kGazeFrames = 90 };

/* Runs the frames and says where the gaze point is after them. The legacy gaze chooses
   among the targets and idle fixation points with random numbers of its own (seeded from
   the system's random device), so the point itself differs from run to run: the host
   prints whether it lies ahead of the avatar (the runtime's forward is -z). */
static int run_gaze_frames(kyxAvatar2_Update_fn update, kyxAvatar2Behavior_GetGazePos_fn gaze_pos,
                           kyxAvatar2EntityId entity, const char* when) {
  int failed = 0;
  for (int frame = 0; frame < kGazeFrames && !failed; ++frame)
    failed = update(1.0f / 60.0f) != kyxAvatar2Result_Success;
  float position[3] = {0.0f, 0.0f, 0.0f};
  failed = failed || gaze_pos(entity, position) != kyxAvatar2Result_Success;
  printf("  gaze point %s: %s\n", when, position[2] < 0.0f ? "ahead of the avatar" : "behind the avatar");
  failed |= position[2] >= 0.0f;
  return failed;
}

int run_avatar2_gaze(void* library_handle) {
  if (avatar2_host_begin(library_handle)) return 1;
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Behavior_CreateGazeTargets);
  HOST_LOOKUP(kyxAvatar2Behavior_DestroyGazeTargets);
  HOST_LOOKUP(kyxAvatar2Behavior_UpdateGazeTargetPositions);
  HOST_LOOKUP(kyxAvatar2Behavior_GetGazePos);
  if (!kyxAvatar2_Initialize_ || !kyxAvatar2_Update_ || !kyxAvatar2_Shutdown_ || !kyxAvatar2Entity_Create_ ||
      !kyxAvatar2Entity_Destroy_ || !kyxAvatar2Behavior_CreateGazeTargets_ || !kyxAvatar2Behavior_DestroyGazeTargets_ ||
      !kyxAvatar2Behavior_UpdateGazeTargetPositions_ || !kyxAvatar2Behavior_GetGazePos_) {
    return 1;
  }
  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) {
    printf("  start-up failed\n");
    return 1;
  }
  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  create.features = kyxAvatar2EntityFeature_LegacyFaceBehaviors;
  kyxAvatar2EntityId entity = 0;
  int failed = avatar2_host_expect("create an entity with the legacy gaze", kyxAvatar2Entity_Create_(&create, &entity),
                                   kyxAvatar2Result_Success, NULL);

  kyxAvatar2GazeTarget targets[3] = {
      {1, {0.0f, 0.0f, -2.0f}, 0}, {2, {0.6f, 0.1f, -2.5f}, 1}, {3, {-0.6f, -0.1f, -3.0f}, 2}};
  failed |= avatar2_host_expect("create three gaze targets", kyxAvatar2Behavior_CreateGazeTargets_(targets, 3),
                                kyxAvatar2Result_Success, NULL);
  failed |= run_gaze_frames(kyxAvatar2_Update_, kyxAvatar2Behavior_GetGazePos_, entity, "after 1.5 s");

  targets[0].position.x = 0.4f;
  failed |= avatar2_host_expect("move target 1", kyxAvatar2Behavior_UpdateGazeTargetPositions_(targets, 1),
                                kyxAvatar2Result_Success, NULL);
  failed |= run_gaze_frames(kyxAvatar2_Update_, kyxAvatar2Behavior_GetGazePos_, entity, "after the move");

  const int32_t ids[3] = {1, 2, 3};
  failed |= avatar2_host_expect("destroy the three targets", kyxAvatar2Behavior_DestroyGazeTargets_(ids, 3),
                                kyxAvatar2Result_Success, NULL);
  const kyxAvatar2GazeTarget unknown_type = {4, {0.0f, 0.0f, -1.0f}, 7};
  host_expect_refusal("a gaze target of type 7, outside 0 to 3");
  failed |= avatar2_host_expect("create a target of type 7 (BadParameter)",
                                kyxAvatar2Behavior_CreateGazeTargets_(&unknown_type, 1), kyxAvatar2Result_BadParameter, "gaze target types are 0 to 3");

  if (entity != 0) failed |= kyxAvatar2Entity_Destroy_(entity) != kyxAvatar2Result_Success;
  failed |= kyxAvatar2_Shutdown_() != kyxAvatar2Result_Success;
  return failed;
}
