/* Drives the legacy gaze of libkyxavatar2: creates an entity with the legacy face
   behaviours and three gaze targets ahead of it, updates it and prints where its eyes
   look, moves a target and prints that again with how far the gaze turned, destroys the
   targets and shows that a target of an unknown type is refused. */
#include <math.h>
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

/* The angle between the directions from the origin to the two points. */
static float degrees_between(const float a[3], const float b[3]) {
  const float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  const float lengths = sqrtf(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) * sqrtf(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  if (lengths <= 0.0f) return 0.0f;
  const float cosine = dot / lengths;
  return acosf(cosine > 1.0f ? 1.0f : cosine < -1.0f ? -1.0f : cosine) * 180.0f / 3.14159265f;
}

/* Runs the frames and prints where the gaze point is after them and the direction of
   the gaze, the unit vector from the avatar's origin to the point. The legacy gaze
   chooses among the targets and idle fixation points with random numbers of its own
   (seeded from the system's random device), so the numbers differ from run to run: the
   host checks that the point lies ahead of the avatar (the runtime's forward is -z).
   The point is written to where. */
static int run_gaze_frames(kyxAvatar2_Update_fn update, kyxAvatar2Behavior_GetGazePos_fn gaze_pos,
                           kyxAvatar2EntityId entity, const char* when, float where[3]) {
  int failed = 0;
  for (int frame = 0; frame < kGazeFrames && !failed; ++frame)
    failed = update(1.0f / 60.0f) != kyxAvatar2Result_Success;
  where[0] = where[1] = where[2] = 0.0f;
  failed = failed || gaze_pos(entity, where) != kyxAvatar2Result_Success;
  const float length = sqrtf(where[0] * where[0] + where[1] * where[1] + where[2] * where[2]);
  const float scale = length > 0.0f ? 1.0f / length : 0.0f;
  printf("  gaze %s: point (%.2f, %.2f, %.2f) m, direction (%.3f, %.3f, %.3f), %s\n", when, where[0], where[1],
         where[2], where[0] * scale, where[1] * scale, where[2] * scale,
         where[2] < 0.0f ? "ahead of the avatar" : "behind the avatar");
  failed |= where[2] >= 0.0f;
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
  float before[3], after[3];
  printf("  the gaze chooses among its targets and idle points at random, so its two points and the angle between"
         " them change from run to run\n");
  failed |= run_gaze_frames(kyxAvatar2_Update_, kyxAvatar2Behavior_GetGazePos_, entity, "after 1.5 s", before);

  targets[0].position.x = 0.4f;
  failed |= avatar2_host_expect("move target 1", kyxAvatar2Behavior_UpdateGazeTargetPositions_(targets, 1),
                                kyxAvatar2Result_Success, NULL);
  failed |= run_gaze_frames(kyxAvatar2_Update_, kyxAvatar2Behavior_GetGazePos_, entity, "after the move", after);
  printf("  between the two the gaze turned %.1f degrees\n", degrees_between(before, after));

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
