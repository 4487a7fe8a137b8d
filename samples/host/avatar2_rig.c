/* Drives the runtime rig of libkyxavatar2: starts the runtime with it, loads the default
   avatar into an entity that uses it, counts the lines of the entity's two skeletons as
   the debug drawing sends them (the runtime rig's and the avatar's), prints the head and
   right wrist at rest, then plays "wave" on a clip layer and prints the right wrist as the
   rig graph carries the wave over onto the avatar. Last it hands the entity a tracked body
   bending 30 degrees forward over its four spine joints and prints how far the avatar's
   middle spine joints and chest turn from their rest against their parents and how far
   its hips-to-neck direction is from the body's. With the body still tracked it gives the
   left hand a target and shows the pre-IK callback receive it in the next frame. */
#include <math.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>

#include "avatar2_behavior_avatar.h"
#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Debug.h"
#include "kyxAvatar2/kyxAvatar2_Tracking.h"

typedef kyxAvatar2Result (*kyxAvatar2Debug_SetDebugDrawCallbackInfo_fn)(const kyxAvatar2DebugDrawCallbackInfo*);
typedef kyxAvatar2Result (*kyxAvatar2Debug_SetStandardSkeletonDrawingFlags_fn)(kyxAvatar2EntityId, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2Animation_ClipLayerCreate_fn)(kyxAvatar2EntityId, int32_t,
                                                                    kyxAvatar2AnimationLayerHandle*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_ClipLayerSetClipByName_fn)(kyxAvatar2AnimationLayerHandle, const char*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_SetLayerWeight_fn)(kyxAvatar2AnimationLayerHandle, float);
typedef kyxAvatar2Result (*kyxAvatar2Animation_DestroyLayer_fn)(kyxAvatar2AnimationLayerHandle);
typedef kyxAvatar2Result (*kyxAvatar2Tracking_SetBodyTrackingContext_fn)(kyxAvatar2EntityId,
                                                                          const kyxAvatar2TrackingDataContext*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback_fn)(
    kyxAvatar2EntityId, kyxAvatar2PreIkEndEffectorTransformCallback, bool);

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

/* The tracked body: the default avatar's proportions in the runtime's axes (y up, facing
   -z, its left at -x), joints by joint type, local transforms. */
typedef struct tracked_joint {
  int32_t type;
  int16_t parent;
  float x, y, z;
} tracked_joint;
static const tracked_joint kBody[] = {
    {0, -1, 0, 0, 0},          {1, 0, 0, 0.95f, 0},     {10, 1, 0, 0.08f, 0},   {11, 2, 0, 0.1f, 0},
    {12, 3, 0, 0.1f, 0},       {13, 4, 0, 0.1f, 0},     {14, 5, 0, 0.12f, 0},   {15, 6, 0, 0.1f, 0},
    {16, 5, -0.04f, 0.08f, 0}, {17, 8, -0.14f, 0, 0},   {18, 9, -0.28f, 0, 0},  {19, 10, -0.25f, 0, 0},
    {20, 5, 0.04f, 0.08f, 0},  {21, 12, 0.14f, 0, 0},   {22, 13, 0.28f, 0, 0},  {23, 14, 0.25f, 0, 0},
    {2, 1, -0.09f, -0.05f, 0}, {3, 16, 0, -0.42f, 0},   {4, 17, 0, -0.42f, 0},  {6, 1, 0.09f, -0.05f, 0},
    {7, 19, 0, -0.42f, 0},     {8, 20, 0, -0.42f, 0},
};
enum { kBodyJoints = sizeof kBody / sizeof kBody[0], kBodyHips = 1, kBodyNeck = 6, kBendFrames = 3 };
static const float kPi = 3.14159265f;

typedef struct tracked_body {
  float bend; /* radians forward at each of the four spine joints */
} tracked_body;

static kyxAvatar2Quatf quat_multiply(kyxAvatar2Quatf a, kyxAvatar2Quatf b) {
  kyxAvatar2Quatf r = {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                       a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  return r;
}
static kyxAvatar2Quatf quat_conjugate(kyxAvatar2Quatf q) {
  kyxAvatar2Quatf r = {-q.x, -q.y, -q.z, q.w};
  return r;
}
static kyxAvatar2Vector3f quat_rotate(kyxAvatar2Quatf q, kyxAvatar2Vector3f v) {
  const kyxAvatar2Quatf p = {v.x, v.y, v.z, 0.0f};
  const kyxAvatar2Quatf r = quat_multiply(quat_multiply(q, p), quat_conjugate(q));
  kyxAvatar2Vector3f out = {r.x, r.y, r.z};
  return out;
}
/* The joint's turn: a forward bend (about -x) on the spine, none elsewhere. */
static kyxAvatar2Quatf body_turn(const tracked_body* body, uint32_t joint) {
  const int spine = kBody[joint].type >= 10 && kBody[joint].type <= 13;
  const float half = spine ? body->bend / 2.0f : 0.0f;
  kyxAvatar2Quatf q = {-sinf(half), 0.0f, 0.0f, cosf(half)};
  return q;
}
/* The body's hips-to-neck direction (not normalised) in character space. */
static kyxAvatar2Vector3f body_hips_to_neck(const tracked_body* body) {
  kyxAvatar2Vector3f position[kBodyJoints];
  kyxAvatar2Quatf rotation[kBodyJoints];
  for (uint32_t i = 0; i < kBodyJoints; ++i) {
    const kyxAvatar2Vector3f offset = {kBody[i].x, kBody[i].y, kBody[i].z};
    const int16_t parent = kBody[i].parent;
    const kyxAvatar2Quatf identity = {0.0f, 0.0f, 0.0f, 1.0f};
    const kyxAvatar2Quatf above = parent < 0 ? identity : rotation[parent];
    const kyxAvatar2Vector3f turned = quat_rotate(above, offset);
    position[i] = turned;
    if (parent >= 0) {
      position[i].x += position[parent].x;
      position[i].y += position[parent].y;
      position[i].z += position[parent].z;
    }
    rotation[i] = quat_multiply(above, body_turn(body, i));
  }
  kyxAvatar2Vector3f d = {position[kBodyNeck].x - position[kBodyHips].x, position[kBodyNeck].y - position[kBodyHips].y,
                          position[kBodyNeck].z - position[kBodyHips].z};
  return d;
}
static bool body_state(kyxAvatar2TrackingState* state, void* context) {
  (void)context;
  memset(state, 0, sizeof *state);
  state->skeletonVersion = 1;
  state->jointCount = kBodyJoints;
  return true;
}
static bool body_skeleton(kyxAvatar2TrackingSkeleton* skeleton, void* context) {
  (void)context;
  skeleton->forwardDirection[0] = skeleton->forwardDirection[1] = 0.0f;
  skeleton->forwardDirection[2] = -1.0f;
  for (uint32_t i = 0; i < skeleton->jointCount && i < kBodyJoints; ++i) {
    const kyxAvatar2Transform rest = {{kBody[i].x, kBody[i].y, kBody[i].z}, {0, 0, 0, 1}, {1, 1, 1}};
    skeleton->joints[i].jointType = kBody[i].type;
    skeleton->joints[i].parentIndex = kBody[i].parent;
    skeleton->restPose.transforms[i] = rest;
  }
  skeleton->restPose.state = 0;
  return true;
}
static bool body_pose(kyxAvatar2TrackingPose* pose, void* context) {
  const tracked_body* body = (const tracked_body*)context;
  for (uint32_t i = 0; i < pose->jointCount && i < kBodyJoints; ++i) {
    const kyxAvatar2Transform t = {{kBody[i].x, kBody[i].y, kBody[i].z}, body_turn(body, i), {1, 1, 1}};
    pose->transforms[i] = t;
  }
  pose->state = 0;
  return true;
}

static float angle_between(kyxAvatar2Vector3f a, kyxAvatar2Vector3f b) {
  const float cosine = (a.x * b.x + a.y * b.y + a.z * b.z) /
                       (sqrtf(a.x * a.x + a.y * a.y + a.z * a.z) * sqrtf(b.x * b.x + b.y * b.y + b.z * b.z));
  return acosf(cosine > 1.0f ? 1.0f : cosine < -1.0f ? -1.0f : cosine);
}

/* The spine joints whose turns against their parents the step prints, each after its
   parent; then the hips and the neck. */
static const char* const kSpineNames[] = {"SpineLower_jnt", "SpineMiddle_jnt", "SpineUpper_jnt", "Chest_jnt"};
enum { kSpineJoints = 4 };

typedef struct spine_pose {
  kyxAvatar2Quatf rotation[kSpineJoints];
  kyxAvatar2Vector3f hips_to_neck;
} spine_pose;

/* The spine's object-space rotations and the hips-to-neck direction; 0 when the pose has
   no object transforms. */
static int read_spine(const avatar2_frames* frames, kyxAvatar2Entity_GetPose_fn get_pose, kyxAvatar2EntityId entity,
                      spine_pose* out) {
  kyxAvatar2Pose pose;
  uint32_t version = 0;
  if (get_pose(entity, &pose, &version) != kyxAvatar2Result_Success || pose.objectTransforms == NULL) return 0;
  for (int i = 0; i < kSpineJoints; ++i) {
    const int32_t node = avatar2_find_node(frames, entity, &pose, kSpineNames[i]);
    if (node < 0) return 0;
    out->rotation[i] = pose.objectTransforms[node].orientation;
  }
  const int32_t hips = avatar2_find_node(frames, entity, &pose, "Hips_jnt");
  const int32_t neck = avatar2_find_node(frames, entity, &pose, "Neck_jnt");
  if (hips < 0 || neck < 0) return 0;
  out->hips_to_neck.x = pose.objectTransforms[neck].position.x - pose.objectTransforms[hips].position.x;
  out->hips_to_neck.y = pose.objectTransforms[neck].position.y - pose.objectTransforms[hips].position.y;
  out->hips_to_neck.z = pose.objectTransforms[neck].position.z - pose.objectTransforms[hips].position.z;
  return 1;
}

/* Joint i's rotation against its parent (the spine joint before it). */
static kyxAvatar2Quatf spine_local(const spine_pose* pose, int i) {
  return quat_multiply(quat_conjugate(pose->rotation[i - 1]), pose->rotation[i]);
}

/* Feeds the entity the tracked body bending forward and prints what the avatar does;
   the number of failures. The body stays the entity's tracking context, in the record
   the caller gives. */
static int bend_the_tracked_body(const avatar2_frames* frames, kyxAvatar2Entity_GetPose_fn get_pose,
                                 kyxAvatar2Tracking_SetBodyTrackingContext_fn set_body, kyxAvatar2EntityId entity,
                                 tracked_body* body) {
  body->bend = 0.0f;
  const kyxAvatar2TrackingDataContext record = {body, body_state, body_skeleton, body_pose};
  int failures = avatar2_host_expect("kyxAvatar2Tracking_SetBodyTrackingContext", set_body(entity, &record),
                                     kyxAvatar2Result_Success, NULL);
  for (int frame = 0; frame < kBendFrames; ++frame) avatar2_run_frame(frames, 1.0f / 60.0f);
  spine_pose rest, bent;
  if (!read_spine(frames, get_pose, entity, &rest)) {
    printf("  the avatar's spine is not in the entity's pose\n");
    return failures + 1;
  }
  body->bend = 7.5f * kPi / 180.0f;
  for (int frame = 0; frame < kBendFrames; ++frame) avatar2_run_frame(frames, 1.0f / 60.0f);
  if (!read_spine(frames, get_pose, entity, &bent)) ++failures;
  printf("  tracked body bent 30 degrees forward over its four spine joints:\n");
  for (int i = 1; i < kSpineJoints && failures == 0; ++i) {
    const kyxAvatar2Quatf turn = quat_multiply(spine_local(&bent, i), quat_conjugate(spine_local(&rest, i)));
    const float degrees = 2.0f * acosf(fminf(1.0f, fabsf(turn.w))) * 180.0f / kPi;
    printf("    %s turned %.1f degrees from its rest\n", kSpineNames[i], degrees);
    if (degrees < 0.5f) ++failures;
  }
  const float error = angle_between(bent.hips_to_neck, body_hips_to_neck(body)) * 180.0f / kPi;
  printf("    hips-to-neck direction %.1f degrees from the tracked body's\n", error);
  if (error > 3.0f) ++failures;
  return failures;
}

/* What the pre-IK callback received (it has no context of its own); the host reads it
   after the frame. */
typedef struct pre_ik_calls {
  atomic_int count;
  kyxAvatar2EntityId entity;
  int32_t limb;
  kyxAvatar2Vector3f position;
} pre_ik_calls;

static pre_ik_calls pre_ik;

static bool record_pre_ik(kyxAvatar2EntityId entity, int32_t limb, const kyxAvatar2Transform* target) {
  if (atomic_fetch_add(&pre_ik.count, 1) == 0) {
    pre_ik.entity = entity;
    pre_ik.limb = limb;
    pre_ik.position = target->position;
  }
  return true;
}

/* With a tracked body the entity solves its limbs every frame: gives the left hand
   (limb 0) a target and asks for the pre-IK callback, runs one frame, in which the
   runtime hands the callback the target before it solves, then stops the calls and
   clears the target. The number of failures. */
static int watch_the_pre_ik_callback(void* library_handle, const avatar2_frames* frames, kyxAvatar2EntityId entity) {
  HOST_LOOKUP(kyxAvatar2Entity_SetEndEffectorTargetTransform);
  HOST_LOOKUP(kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback);
  if (!kyxAvatar2Entity_SetEndEffectorTargetTransform_ || !kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback_)
    return 1;
  const kyxAvatar2Transform target = {{0.3f, 1.2f, -0.4f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
  int failures = avatar2_host_expect("left-hand target (0.3, 1.2, -0.4)",
                                     kyxAvatar2Entity_SetEndEffectorTargetTransform_(entity, 0, &target),
                                     kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("pre-IK callback",
                                  kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback_(entity, record_pre_ik, true),
                                  kyxAvatar2Result_Success, NULL);
  atomic_store(&pre_ik.count, 0);
  avatar2_run_frame(frames, 1.0f / 60.0f);
  const int calls = atomic_load(&pre_ik.count);
  if (calls > 0)
    printf("  in one frame the pre-IK callback was called %d time(s): entity %d, limb %d, target (%.1f, %.1f, %.1f)\n",
           calls, pre_ik.entity, pre_ik.limb, pre_ik.position.x, pre_ik.position.y, pre_ik.position.z);
  else
    printf("  in one frame the pre-IK callback was not called\n");
  failures += calls != 1 || pre_ik.entity != entity || pre_ik.limb != 0;
  failures += avatar2_host_expect("stop the pre-IK calls",
                                  kyxAvatar2Entity_SetPreIkEndEffectorTransformCallback_(entity, NULL, false),
                                  kyxAvatar2Result_Success, NULL);
  failures += kyxAvatar2Entity_SetEndEffectorTargetTransform_(entity, 0, NULL) != kyxAvatar2Result_Success;
  return failures;
}

int run_avatar2_rig(void* library_handle) {
  if (avatar2_host_begin(library_handle)) return 1;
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
  HOST_LOOKUP(kyxAvatar2Tracking_SetBodyTrackingContext);
  if (!kyxAvatar2_Initialize_ || !kyxAvatar2_Update_ || !kyxAvatar2_Shutdown_ || !kyxAvatar2_RunTask_ ||
      !kyxAvatar2Entity_Create_ || !kyxAvatar2Entity_Destroy_ || !kyxAvatar2Entity_DefaultLoadSettings_ ||
      !kyxAvatar2Entity_LoadUri_ || !kyxAvatar2Entity_GetPose_ || !kyxAvatar2Entity_GetNodeName_ ||
      !kyxAvatar2Asset_ResourceReadyToRender_ || !kyxAvatar2Debug_SetDebugDrawCallbackInfo_ ||
      !kyxAvatar2Debug_SetStandardSkeletonDrawingFlags_ || !kyxAvatar2Animation_ClipLayerCreate_ ||
      !kyxAvatar2Animation_ClipLayerSetClipByName_ || !kyxAvatar2Animation_SetLayerWeight_ ||
      !kyxAvatar2Animation_DestroyLayer_ || !kyxAvatar2Tracking_SetBodyTrackingContext_)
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
                                     kyxAvatar2Result_Success, NULL);
  const kyxAvatar2EntityLoadSettings settings = kyxAvatar2Entity_DefaultLoadSettings_();
  kyxAvatar2RequestId request = 0;
  failures += avatar2_host_expect("load the default avatar into it",
                                  kyxAvatar2Entity_LoadUri_(entity, "zip://models/default_model.glb", &settings, &request),
                                  kyxAvatar2Result_Success, NULL);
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
                                  kyxAvatar2Debug_SetDebugDrawCallbackInfo_(&drawing), kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("standard-skeleton drawing flags 0x100 | 0x400",
                                  kyxAvatar2Debug_SetStandardSkeletonDrawingFlags_(entity, kSourceAndTargetSkeletons),
                                  kyxAvatar2Result_Success, NULL);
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
                                  kyxAvatar2Animation_ClipLayerCreate_(entity, 100, &wave), kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("kyxAvatar2Animation_ClipLayerSetClipByName(\"wave\")",
                                  kyxAvatar2Animation_ClipLayerSetClipByName_(wave, "wave"), kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("kyxAvatar2Animation_SetLayerWeight(1)", kyxAvatar2Animation_SetLayerWeight_(wave, 1.0f),
                                  kyxAvatar2Result_Success, NULL);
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
                                    kyxAvatar2Result_Success, NULL);
  tracked_body body;
  failures += bend_the_tracked_body(&frames, kyxAvatar2Entity_GetPose_, kyxAvatar2Tracking_SetBodyTrackingContext_, entity,
                                    &body);
  failures += watch_the_pre_ik_callback(library_handle, &frames, entity);
  kyxAvatar2Tracking_SetBodyTrackingContext_(entity, NULL);
  failures += avatar2_host_expect("destroy the entity", kyxAvatar2Entity_Destroy_(entity), kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("shut down", kyxAvatar2_Shutdown_(), kyxAvatar2Result_Success, NULL);
  return failures;
}
