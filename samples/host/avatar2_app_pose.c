/* The host's own step in a behaviour of libkyxavatar2: registers an app pose function
   that raises the right wrist, writes a behaviour whose "appPose" node names it (the
   host sees the avatar's own skeleton), loads it into an entity of the default avatar,
   makes it the main behaviour and prints the wrist the function moves. */
#include <stdio.h>
#include <string.h>

#include "avatar2_behavior_avatar.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"

typedef kyxAvatar2Result (*kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc_fn)(kyxAvatar2StringView,
                                                                                 kyxAvatar2AppPoseFunc, void*);
typedef kyxAvatar2Result (*kyxAvatar2Prototype_Behavior_UnregisterPoseNode_fn)(kyxAvatar2StringView);

enum { kAppPoseFrames = 3 };

static const char kFunctionName[] = "sample_raise_wrist";
static const char kWrist[] = "RightHandWrist_jnt";
static const float kRaise = 0.1f;

/* The rest pose through "appPose" to the host function. */
static const char kAppPoseBehavior[] =
    "{\"graphs\": [{\"type\": \"dataflow\", \"outputs\": [{\"name\": \"pose\", \"type\": \"pose\"}],\n"
    "  \"nodes\": [{\"type\": \"getDefaultPose\", \"name\": \"rest\"},\n"
    "            {\"type\": \"appPose\", \"name\": \"host\", \"funcName\": \"sample_raise_wrist\"}],\n"
    "  \"links\": [[\"rest:outputPose\", \"host:inputPose\"], [\"host:outputPose\", \":pose\"]]}]}\n";

/* Raises the wrist in the pose it is handed (local space) and counts its calls. */
static bool raise_wrist(kyxAvatar2EntityId entity, kyxAvatar2AppPose* pose, const kyxAvatar2AppHierarchy* hierarchy,
                        void* user_data) {
  (void)entity;
  int* calls = (int*)user_data;
  *calls += 1;
  for (uint32_t j = 0; j < hierarchy->jointCount && j < pose->jointCount; ++j) {
    if (strcmp(hierarchy->jointNames[j], kWrist) != 0) continue;
    pose->joints[j].position.y += kRaise;
    return true;
  }
  return false;
}

int avatar2_run_app_pose(const avatar2_behavior_exports* api, void* library_handle) {
  HOST_LOOKUP(kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc);
  HOST_LOOKUP(kyxAvatar2Prototype_Behavior_UnregisterPoseNode);
  if (!kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc_ || !kyxAvatar2Prototype_Behavior_UnregisterPoseNode_)
    return 1;
  const kyxAvatar2StringView name = {kFunctionName, sizeof kFunctionName - 1};
  int calls = 0;
  int failures = avatar2_host_expect("register the app pose function",
                                     kyxAvatar2Prototype_Behavior_RegisterPoseNodeFunc_(name, raise_wrist, &calls),
                                     kyxAvatar2Result_Success);
  avatar2_behavior_avatar avatar;
  failures += avatar2_start_behavior_avatar(api, kAppPoseBehavior, "app_pose", kWrist, &avatar);
  for (int frame = 0; frame < kAppPoseFrames; ++frame) {
    const kyxAvatar2Transform* wrist = avatar2_behavior_avatar_frame(api, &avatar, 1.0f / 60.0f);
    if (wrist == NULL) break;
    printf("    frame %d: right wrist position (%.3f, %.3f, %.3f) after %d host calls\n", frame, wrist->position.x,
           wrist->position.y, wrist->position.z, calls);
  }
  if (calls == 0) {
    printf("  the app pose function was never called\n");
    ++failures;
  }
  failures += avatar2_stop_behavior_avatar(api, &avatar);
  failures += avatar2_host_expect("unregister the app pose function",
                                  kyxAvatar2Prototype_Behavior_UnregisterPoseNode_(name), kyxAvatar2Result_Success);
  return failures;
}
