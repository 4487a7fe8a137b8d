/* Drives the runtime rig of libkyxavatar2: starts the runtime with it, loads the default
   avatar into an entity that uses it, counts the lines of the entity's two skeletons as
   the debug drawing sends them (the runtime rig's and the avatar's), prints the head and
   right wrist at rest, then plays "wave" on a clip layer and prints the right wrist as the
   rig graph carries the wave over onto the avatar. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "avatar2_behavior_avatar.h"
#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Debug.h"

typedef kyxAvatar2Result (*kyxAvatar2Debug_SetDebugDrawCallbackInfo_fn)(const kyxAvatar2DebugDrawCallbackInfo*);
typedef kyxAvatar2Result (*kyxAvatar2Debug_SetStandardSkeletonDrawingFlags_fn)(kyxAvatar2EntityId, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2Animation_ClipLayerCreate_fn)(kyxAvatar2EntityId, int32_t,
                                                                    kyxAvatar2AnimationLayerHandle*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_ClipLayerSetClipByName_fn)(kyxAvatar2AnimationLayerHandle, const char*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_SetLayerWeight_fn)(kyxAvatar2AnimationLayerHandle, float);
typedef kyxAvatar2Result (*kyxAvatar2Animation_DestroyLayer_fn)(kyxAvatar2AnimationLayerHandle);

enum { kRigWaveFrames = 6 };
/* The drawing flags of the source (runtime-rig) pose and of the retargeted avatar pose. */
static const uint32_t kSourceAndTargetSkeletons = 0x100 | 0x400;

/* Lines of one frame's skeleton drawings: the source pose comes in green, the avatar's in
   magenta (each darker for joints the pose leaves unset). */
typedef struct skeleton_lines {
  int source;
  int target;
} skeleton_lines;

static void count_skeleton_line(const float* start, const float* end, const float* colour,
                                const kyxAvatar2DebugLineInfo* info) {
  (void)start;
  (void)end;
  skeleton_lines* lines = (skeleton_lines*)info->context;
  if (colour[0] == 0.0f && colour[1] > 0.0f && colour[2] == 0.0f) lines->source += 1;
  if (colour[0] > 0.0f && colour[1] == 0.0f && colour[2] > 0.0f) lines->target += 1;
}

/* The named node's animated position in the entity's pose; 0 when it has none. */
static int node_position(const avatar2_frames* frames, kyxAvatar2Entity_GetPose_fn get_pose, kyxAvatar2EntityId entity,
                         const char* name, kyxAvatar2Vector3f* position) {
  kyxAvatar2Pose pose;
  uint32_t version = 0;
  if (get_pose(entity, &pose, &version) != kyxAvatar2Result_Success || pose.objectTransforms == NULL) return 0;
  const int32_t node = avatar2_find_node(frames, entity, &pose, name);
  if (node < 0) return 0;
  *position = pose.objectTransforms[node].position;
  return 1;
}

static float distance_between(kyxAvatar2Vector3f a, kyxAvatar2Vector3f b) {
  return sqrtf((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

int run_avatar2_rig(void* library_handle) {
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2_RunTask);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Entity_DefaultLoadSettings);
  HOST_LOOKUP(kyxAvatar2Entity_LoadUri);
  HOST_LOOKUP(kyxAvatar2Entity_GetPose);
  HOST_LOOKUP(kyxAvatar2Entity_GetNodeName);
  HOST_LOOKUP(kyxAvatar2Asset_ResourceReadyToRender);
  HOST_LOOKUP(kyxAvatar2Debug_SetDebugDrawCallbackInfo);
  HOST_LOOKUP(kyxAvatar2Debug_SetStandardSkeletonDrawingFlags);
  HOST_LOOKUP(kyxAvatar2Animation_ClipLayerCreate);
  HOST_LOOKUP(kyxAvatar2Animation_ClipLayerSetClipByName);
  HOST_LOOKUP(kyxAvatar2Animation_SetLayerWeight);
  HOST_LOOKUP(kyxAvatar2Animation_DestroyLayer);
  if (!kyxAvatar2_Initialize_ || !kyxAvatar2_Update_ || !kyxAvatar2_Shutdown_ || !kyxAvatar2_RunTask_ ||
      !kyxAvatar2Entity_Create_ || !kyxAvatar2Entity_Destroy_ || !kyxAvatar2Entity_DefaultLoadSettings_ ||
      !kyxAvatar2Entity_LoadUri_ || !kyxAvatar2Entity_GetPose_ || !kyxAvatar2Entity_GetNodeName_ ||
      !kyxAvatar2Asset_ResourceReadyToRender_ || !kyxAvatar2Debug_SetDebugDrawCallbackInfo_ ||
      !kyxAvatar2Debug_SetStandardSkeletonDrawingFlags_ || !kyxAvatar2Animation_ClipLayerCreate_ ||
      !kyxAvatar2Animation_ClipLayerSetClipByName_ || !kyxAvatar2Animation_SetLayerWeight_ ||
      !kyxAvatar2Animation_DestroyLayer_)
    return 1;

  pending_resources pending;
  memset(&pending, 0, sizeof pending);
  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  info.flags = kyxAvatar2InitializeFlags_RuntimeRig;
  info.resourceCallback = avatar2_remember_loaded;
  info.resourceContext = &pending;
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) return 1;
  const avatar2_frames frames = {kyxAvatar2_Update_, kyxAvatar2_RunTask_, kyxAvatar2Asset_ResourceReadyToRender_,
                                 kyxAvatar2Entity_GetNodeName_, &pending};

  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  create.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices |
                    kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_RuntimeRig;
  kyxAvatar2EntityId entity = 0;
  int failures = avatar2_host_expect("create a runtime-rig entity", kyxAvatar2Entity_Create_(&create, &entity),
                                     kyxAvatar2Result_Success);
  const kyxAvatar2EntityLoadSettings settings = kyxAvatar2Entity_DefaultLoadSettings_();
  kyxAvatar2RequestId request = 0;
  failures += avatar2_host_expect("load the default avatar into it",
                                  kyxAvatar2Entity_LoadUri_(entity, "zip://models/default_model.glb", &settings, &request),
                                  kyxAvatar2Result_Success);
  kyxAvatar2Vector3f wrist = {0.0f, 0.0f, 0.0f};
  int loaded = 0;
  for (int frame = 0; frame < kAvatar2MaxLoadFrames && !loaded; ++frame) {
    avatar2_run_frame(&frames, 1.0f / 60.0f);
    loaded = node_position(&frames, kyxAvatar2Entity_GetPose_, entity, "RightHandWrist_jnt", &wrist);
  }
  if (!loaded) {
    printf("  the default avatar's right wrist never reached the entity's pose\n");
    ++failures;
  }

  skeleton_lines lines = {0, 0};
  const kyxAvatar2DebugDrawCallbackInfo drawing = {&lines, count_skeleton_line, NULL};
  failures += avatar2_host_expect("draw skeletons through the line callback",
                                  kyxAvatar2Debug_SetDebugDrawCallbackInfo_(&drawing), kyxAvatar2Result_Success);
  failures += avatar2_host_expect("standard-skeleton drawing flags 0x100 | 0x400",
                                  kyxAvatar2Debug_SetStandardSkeletonDrawingFlags_(entity, kSourceAndTargetSkeletons),
                                  kyxAvatar2Result_Success);
  avatar2_run_frame(&frames, 1.0f / 60.0f);
  printf("  skeleton lines in one frame: %d of the runtime rig, %d of the avatar\n", lines.source, lines.target);
  kyxAvatar2Debug_SetStandardSkeletonDrawingFlags_(entity, 0);
  kyxAvatar2Debug_SetDebugDrawCallbackInfo_(NULL);
  if (lines.source == 0 || lines.target == 0) ++failures;

  kyxAvatar2Vector3f head = {0.0f, 0.0f, 0.0f};
  if (node_position(&frames, kyxAvatar2Entity_GetPose_, entity, "Head_jnt", &head) &&
      node_position(&frames, kyxAvatar2Entity_GetPose_, entity, "RightHandWrist_jnt", &wrist))
    printf("  at rest: head (%.3f, %.3f, %.3f) m, right wrist (%.3f, %.3f, %.3f) m\n", head.x, head.y, head.z,
           wrist.x, wrist.y, wrist.z);

  kyxAvatar2AnimationLayerHandle wave = 0;
  failures += avatar2_host_expect("kyxAvatar2Animation_ClipLayerCreate",
                                  kyxAvatar2Animation_ClipLayerCreate_(entity, 100, &wave), kyxAvatar2Result_Success);
  failures += avatar2_host_expect("kyxAvatar2Animation_ClipLayerSetClipByName(\"wave\")",
                                  kyxAvatar2Animation_ClipLayerSetClipByName_(wave, "wave"), kyxAvatar2Result_Success);
  failures += avatar2_host_expect("kyxAvatar2Animation_SetLayerWeight(1)", kyxAvatar2Animation_SetLayerWeight_(wave, 1.0f),
                                  kyxAvatar2Result_Success);
  const kyxAvatar2Vector3f rest = wrist;
  float furthest = 0.0f;
  for (int frame = 0; frame < kRigWaveFrames; ++frame) {
    avatar2_run_frame(&frames, 0.25f);
    if (!node_position(&frames, kyxAvatar2Entity_GetPose_, entity, "RightHandWrist_jnt", &wrist)) break;
    const float moved = distance_between(wrist, rest);
    if (moved > furthest) furthest = moved;
    printf("    frame %d: right wrist at (%.3f, %.3f, %.3f) m, %.3f m from its rest\n", frame, wrist.x, wrist.y, wrist.z,
           moved);
  }
  if (furthest < 0.01f) {
    printf("  the wave never moved the right wrist\n");
    ++failures;
  }
  if (wave != 0)
    failures += avatar2_host_expect("kyxAvatar2Animation_DestroyLayer(wave)", kyxAvatar2Animation_DestroyLayer_(wave),
                                    kyxAvatar2Result_Success);
  failures += avatar2_host_expect("destroy the entity", kyxAvatar2Entity_Destroy_(entity), kyxAvatar2Result_Success);
  failures += avatar2_host_expect("shut down", kyxAvatar2_Shutdown_(), kyxAvatar2Result_Success);
  return failures;
}
