/* The host's own step in a behaviour of libkyxavatar2: registers an app pose function
   that raises the right wrist and one that reads it, writes a behaviour whose two
   "appPose" nodes name them in turn (the host sees the avatar's own skeleton), loads it
   into an entity of the default avatar, makes it the main behaviour and prints the
   wrist as the second function receives it, raised by the first. */
#include <stdio.h>
#include <string.h>

#include "avatar2_behavior_avatar.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"

typedef kyxAvatar2Result (*kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc_fn)(kyxAvatar2StringView,
                                                                                 kyxAvatar2AppPoseFunc, void*);
typedef kyxAvatar2Result (*kyxAvatar2Prototype_Behavior_UnregisterPoseNode_fn)(kyxAvatar2StringView);

enum { kAppPoseFrames = 3 };

static const char kRaiseName[] = "sample_raise_wrist";
static const char kReadName[] = "sample_read_wrist";
static const char kWrist[] = "RightHandWrist_jnt";
static const float kRaise = 0.1f;

/* The rest pose through both "appPose" nodes. */
static const char kAppPoseBehavior[] =
    "{\"graphs\": [{\"type\": \"dataflow\", \"outputs\": [{\"name\": \"pose\", \"type\": \"pose\"}],\n"
    "  \"nodes\": [{\"type\": \"getDefaultPose\", \"name\": \"rest\"},\n"
    "            {\"type\": \"appPose\", \"name\": \"raise\", \"funcName\": \"sample_raise_wrist\"},\n"
    "            {\"type\": \"appPose\", \"name\": \"read\", \"funcName\": \"sample_read_wrist\"}],\n"
    "  \"links\": [[\"rest:outputPose\", \"raise:inputPose\"], [\"raise:outputPose\", \"read:inputPose\"],\n"
    "            [\"read:outputPose\", \":pose\"]]}]}\n";

/* What the reading function last saw. */
typedef struct wrist_reading {
  int calls;
  kyxAvatar2Vector3f position;
} wrist_reading;

static int32_t find_wrist(const kyxAvatar2AppPose* pose, const kyxAvatar2AppHierarchy* hierarchy) {
  for (uint32_t j = 0; j < hierarchy->jointCount && j < pose->jointCount; ++j)
    if (strcmp(hierarchy->jointNames[j], kWrist) == 0) return (int32_t)j;
  return -1;
}

/* Raises the wrist in the pose it is handed (local space) and marks it set. */
static bool raise_wrist(kyxAvatar2EntityId entity, kyxAvatar2AppPose* pose, const kyxAvatar2AppHierarchy* hierarchy,
                        void* user_data) {
  (void)entity;
  (void)user_data;
  const int32_t j = find_wrist(pose, hierarchy);
  if (j < 0) return false;
  pose->joints[j].position.y += kRaise;
  pose->jointSetBits[j / 32] |= 1u << (j % 32);
  return true;
}

/* Keeps the wrist's position; gives nothing back. */
static bool read_wrist(kyxAvatar2EntityId entity, kyxAvatar2AppPose* pose, const kyxAvatar2AppHierarchy* hierarchy,
                       void* user_data) {
  (void)entity;
  wrist_reading* reading = (wrist_reading*)user_data;
  const int32_t j = find_wrist(pose, hierarchy);
  if (j < 0) return false;
  reading->calls += 1;
  reading->position = pose->joints[j].position;
  return false;
}

int avatar2_run_app_pose(const avatar2_behavior_exports* api, void* library_handle) {
  HOST_LOOKUP(kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc);
  HOST_LOOKUP(kyxAvatar2Prototype_Behavior_UnregisterPoseNode);
  if (!kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc_ || !kyxAvatar2Prototype_Behavior_UnregisterPoseNode_)
    return 1;
  const kyxAvatar2StringView raise = {kRaiseName, sizeof kRaiseName - 1};
  const kyxAvatar2StringView read = {kReadName, sizeof kReadName - 1};
  wrist_reading reading;
  memset(&reading, 0, sizeof reading);
  int failures = avatar2_host_expect("register the raising app pose function",
                                     kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc_(raise, raise_wrist, NULL),
                                     kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("register the reading app pose function",
                                  kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc_(read, read_wrist, &reading),
                                  kyxAvatar2Result_Success, NULL);
  avatar2_behavior_avatar avatar;
  failures += avatar2_start_behavior_avatar(api, kAppPoseBehavior, "app_pose", kWrist, &avatar);
  for (int frame = 0; frame < kAppPoseFrames; ++frame) {
    if (avatar2_behavior_avatar_frame(api, &avatar, 1.0f / 60.0f) == NULL) break;
    printf("    frame %d: right wrist at (%.3f, %.3f, %.3f) after the host raised it (%d calls)\n", frame,
           reading.position.x, reading.position.y, reading.position.z, reading.calls);
  }
  if (reading.calls == 0) {
    printf("  the app pose functions were never called\n");
    ++failures;
  }
  failures += avatar2_stop_behavior_avatar(api, &avatar);
  failures += avatar2_host_expect("unregister the raising function",
                                  kyxAvatar2Prototype_Behavior_UnregisterPoseNode_(raise), kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("unregister the reading function",
                                  kyxAvatar2Prototype_Behavior_UnregisterPoseNode_(read), kyxAvatar2Result_Success, NULL);
  return failures;
}
