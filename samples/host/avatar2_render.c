/* Drives libkyxavatar2's render state: starts the runtime with the client axes right
   (0, 1, 0), up (0, 0, 1), forward (1, 0, 0), creates an entity that loads the default
   avatar and the animation package holding its skeleton, updates until the avatar has
   loaded, plays the avatar's own "wave" on a clip layer, then up to the top of the wave
   reads its render state, every primitive state and their skinning matrices each frame,
   draws the top of the wave (the right arm raised) into a picture, and prints the
   matrices' range and the visible primitives. */
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "avatar2_draw.h"
#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "built_paths.h"

typedef kyxAvatar2Result (*kyxAvatar2Asset_ResourceReadyToRender_fn)(kyxAvatar2ResourceId);
typedef kyxAvatar2Result (*kyxAvatar2Render_QueryRenderState_fn)(kyxAvatar2EntityId, kyxAvatar2RenderState*);
typedef kyxAvatar2Result (*kyxAvatar2Render_GetPrimitiveRenderStateByIndex_fn)(kyxAvatar2EntityId, uint32_t,
                                                                               kyxAvatar2PrimitiveRenderState*);
typedef kyxAvatar2Result (*kyxAvatar2Render_GetSkinTransforms_fn)(kyxAvatar2EntityId, uint32_t, float*, uint32_t,
                                                                  bool);
typedef kyxAvatar2Result (*kyxAvatar2Animation_ClipLayerCreate_fn)(kyxAvatar2EntityId, int32_t,
                                                                    kyxAvatar2AnimationLayerHandle*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_ClipLayerSetClipByName_fn)(kyxAvatar2AnimationLayerHandle, const char*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_ClipLayerSetRate_fn)(kyxAvatar2AnimationLayerHandle, float);
typedef kyxAvatar2Result (*kyxAvatar2Animation_SetLayerWeight_fn)(kyxAvatar2AnimationLayerHandle, float);

/* The default avatar of the runtime's default archive, and the animation package that
   holds its skeleton. */
static const char* const kDefaultAvatarUri = "zip://models/default_model.glb";
static const char* const kDefaultAnimationPackageUri = "zip://animations/default_anim_package.rig.zip";

enum { kMaxLoadFrames = 600, kMaxTasksPerFrame = 64, kMaxJoints = 512 };

/* The resources the runtime reported loaded: those the host has not yet made ready,
   and all of them, which the drawing reads its meshes from. */
typedef struct loaded_resources {
  int count;
  kyxAvatar2ResourceId ids[16];
  int allCount;
  kyxAvatar2ResourceId all[16];
} loaded_resources;

static void on_resource(const kyxAvatar2ResourceNotice* notice, void* context) {
  loaded_resources* loaded = (loaded_resources*)context;
  if (notice->status != kyxAvatar2ResourceStatus_Loaded) return;
  if (loaded->count < 16) loaded->ids[loaded->count++] = notice->resourceId;
  if (loaded->allCount < 16) loaded->all[loaded->allCount++] = notice->resourceId;
}

typedef struct render_api {
  kyxAvatar2Render_QueryRenderState_fn query;
  kyxAvatar2Render_GetPrimitiveRenderStateByIndex_fn primitive;
  kyxAvatar2Render_GetSkinTransforms_fn skin;
  kyxAvatar2Asset_ResourceReadyToRender_fn ready;
  kyxAvatar2_RunTask_fn runTask;
} render_api;

typedef struct matrix_range {
  float low;
  float high;
  unsigned long matrices;
} matrix_range;

/* Widens the range by the skinning matrices of one primitive. The buffer is filled
   with NaN first: the matrices written are the ones before the first NaN. */
static int add_skin(const render_api* api, kyxAvatar2EntityId entity, uint32_t id, matrix_range* range) {
  static float matrices[kMaxJoints * 16];
  for (int i = 0; i < kMaxJoints * 16; ++i) matrices[i] = NAN;
  const kyxAvatar2Result result = api->skin(entity, id, matrices, sizeof matrices, false);
  if (result == kyxAvatar2Result_Unsupported) return 0; /* a primitive without a skin */
  if (result != kyxAvatar2Result_Success) return 1;
  for (int m = 0; m < kMaxJoints && !isnan(matrices[16 * m]); ++m, ++range->matrices) {
    for (int e = 0; e < 16; ++e) {
      const float value = matrices[16 * m + e];
      if (value < range->low) range->low = value;
      if (value > range->high) range->high = value;
    }
  }
  return 0;
}

/* One frame's render state with the skinning matrices of every primitive. */
static int read_frame(const render_api* api, kyxAvatar2EntityId entity, kyxAvatar2RenderState* state,
                      matrix_range* range, int print) {
  if (api->query(entity, state) != kyxAvatar2Result_Success) return 1;
  for (uint32_t i = 0; i < state->primitiveCount; ++i) {
    kyxAvatar2PrimitiveRenderState primitive;
    if (api->primitive(entity, i, &primitive) != kyxAvatar2Result_Success) return 1;
    if (add_skin(api, entity, primitive.id, range)) return 1;
    if (print) {
      printf("    primitive %u: render state %u, mesh node %u, %u nodes, %u morph targets,"
             " drawn at (%.3f, %.3f, %.3f)\n",
             primitive.primitiveId, primitive.id, primitive.meshNodeId, primitive.nodeCount,
             primitive.morphTargetCount, primitive.worldTransform.position.x, primitive.worldTransform.position.y,
             primitive.worldTransform.position.z);
    }
  }
  return 0;
}

/* Updates, handing every loaded resource back as ready to render (as a host does once
   it has uploaded it), until the entity's render state shows primitives; 0 when it did. */
static int wait_for_avatar(const render_api* api, kyxAvatar2_Update_fn update, kyxAvatar2EntityId entity,
                           loaded_resources* loaded) {
  for (int frame = 0; frame < kMaxLoadFrames; ++frame) {
    /* Without normal workers the host runs the fetch and parse tasks itself, until none
       is left for this frame (a task that waits answers Pending and runs next frame). */
    for (int task = 0; task < kMaxTasksPerFrame; ++task) {
      const kyxAvatar2Result ran = api->runTask();
      if (ran != kyxAvatar2Result_Success && ran != kyxAvatar2Result_Pending) break;
    }
    if (update(1.0f / 60.0f) != kyxAvatar2Result_Success) return 1;
    for (int i = 0; i < loaded->count; ++i) api->ready(loaded->ids[i]);
    loaded->count = 0;
    kyxAvatar2RenderState state;
    if (api->query(entity, &state) == kyxAvatar2Result_Success && state.primitiveCount > 0) {
      printf("  the default avatar loaded after %d update(s)\n", frame + 1);
      return 0;
    }
  }
  printf("  the default avatar did not load within %d updates\n", kMaxLoadFrames);
  return 1;
}

/* Plays the default avatar's own "wave" (its right arm swinging from the rest pose down,
   back and up above the shoulder, a two-second loop) at full weight and half speed: at 60
   frames a second the loop takes 240 frames, frame 0 is the rest pose, frame 60 the
   bottom of the swing and frame 180 its top, the wrist highest; 0 when it plays. */
static int play_wave(void* library_handle, kyxAvatar2EntityId entity) {
  HOST_LOOKUP(kyxAvatar2Animation_ClipLayerCreate);
  HOST_LOOKUP(kyxAvatar2Animation_ClipLayerSetClipByName);
  HOST_LOOKUP(kyxAvatar2Animation_ClipLayerSetRate);
  HOST_LOOKUP(kyxAvatar2Animation_SetLayerWeight);
  kyxAvatar2AnimationLayerHandle wave = 0;
  const int failed =
      !kyxAvatar2Animation_ClipLayerCreate_ || !kyxAvatar2Animation_ClipLayerSetClipByName_ ||
      !kyxAvatar2Animation_ClipLayerSetRate_ || !kyxAvatar2Animation_SetLayerWeight_ ||
      kyxAvatar2Animation_ClipLayerCreate_(entity, 100, &wave) != kyxAvatar2Result_Success ||
      kyxAvatar2Animation_ClipLayerSetClipByName_(wave, "wave") != kyxAvatar2Result_Success ||
      kyxAvatar2Animation_ClipLayerSetRate_(wave, 0.5f) != kyxAvatar2Result_Success ||
      kyxAvatar2Animation_SetLayerWeight_(wave, 1.0f) != kyxAvatar2Result_Success;
  if (failed) printf("  the avatar's \"wave\" cannot be played\n");
  return failed;
}

int run_avatar2_render(void* library_handle) {
  const int top_only[] = {kAvatar2WaveTop};
  return avatar2_render_wave(library_handle, top_only, 1);
}

int avatar2_render_wave(void* library_handle, const int* frames_drawn, int drawn_count) {
  if (avatar2_host_begin(library_handle)) return 1;
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2_RunTask);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_DefaultLoadSettings);
  HOST_LOOKUP(kyxAvatar2Entity_LoadUri);
  HOST_LOOKUP(kyxAvatar2Asset_ResourceReadyToRender);
  HOST_LOOKUP(kyxAvatar2Render_QueryRenderState);
  HOST_LOOKUP(kyxAvatar2Render_GetPrimitiveRenderStateByIndex);
  HOST_LOOKUP(kyxAvatar2Render_GetSkinTransforms);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  if (!kyxAvatar2_Initialize_ || !kyxAvatar2_Update_ || !kyxAvatar2_Shutdown_ || !kyxAvatar2_RunTask_ ||
      !kyxAvatar2Entity_Create_ || !kyxAvatar2Entity_Destroy_ || !kyxAvatar2Render_QueryRenderState_ ||
      !kyxAvatar2Render_GetPrimitiveRenderStateByIndex_ ||
      !kyxAvatar2Render_GetSkinTransforms_ || !kyxAvatar2Entity_DefaultLoadSettings_ || !kyxAvatar2Entity_LoadUri_ ||
      !kyxAvatar2Asset_ResourceReadyToRender_) {
    return 1;
  }
  const render_api api = {kyxAvatar2Render_QueryRenderState_, kyxAvatar2Render_GetPrimitiveRenderStateByIndex_,
                          kyxAvatar2Render_GetSkinTransforms_, kyxAvatar2Asset_ResourceReadyToRender_,
                          kyxAvatar2_RunTask_};
  static loaded_resources loaded;

  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  info.resourceCallback = on_resource;
  info.resourceContext = &loaded;
  /* This client is z-up: y to its right and x forward. */
  info.clientRightAxis = (kyxAvatar2Vector3f){0.0f, 1.0f, 0.0f};
  info.clientUpAxis = (kyxAvatar2Vector3f){0.0f, 0.0f, 1.0f};
  info.clientForwardAxis = (kyxAvatar2Vector3f){1.0f, 0.0f, 0.0f};
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) {
    printf("  start-up failed\n");
    return 1;
  }

  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  create.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices |
                    kyxAvatar2EntityFeature_Animation;
  create.lodFlags = 0x1F;
  create.manifestationFlags = 0x1F;
  create.viewFlags = 0x1F;
  create.subMeshInclusionFlags = 0x7FF;
  kyxAvatar2EntityId entity = 0;
  int failed = kyxAvatar2Entity_Create_(&create, &entity) != kyxAvatar2Result_Success;
  const kyxAvatar2EntityLoadSettings settings = kyxAvatar2Entity_DefaultLoadSettings_();
  kyxAvatar2RequestId request = 0;
  failed = failed ||
           kyxAvatar2Entity_LoadUri_(entity, kDefaultAvatarUri, &settings, &request) != kyxAvatar2Result_Success;
  /* The skeleton the avatar's nodes follow. */
  failed = failed || kyxAvatar2Entity_LoadUri_(entity, kDefaultAnimationPackageUri, &settings, &request) !=
                         kyxAvatar2Result_Success;
  failed = failed || wait_for_avatar(&api, kyxAvatar2_Update_, entity, &loaded);
  failed = failed || play_wave(library_handle, entity);

  /* Frame 0 is the pose the avatar loaded in; each later frame is one update on. */
  const int last = frames_drawn[drawn_count - 1];
  kyxAvatar2RenderState state;
  matrix_range range = {INFINITY, -INFINITY, 0};
  mkdir(HOST_DEMO_DIR, 0755);
  int drawing = 1, next = 0;
  for (int frame = 0; frame <= last && !failed; ++frame) {
    failed = (frame > 0 && kyxAvatar2_Update_(1.0f / 60.0f) != kyxAvatar2Result_Success) ||
             read_frame(&api, entity, &state, &range, frame == last);
    if (!failed && drawing && frame == frames_drawn[next]) {
      const int drawn = avatar2_draw_frame(library_handle, entity, loaded.all, loaded.allCount, frame, HOST_DEMO_DIR);
      failed = drawn > 0;
      drawing = drawn == 0;
      ++next;
    }
  }
  avatar2_draw_end();
  if (!failed) {
    printf("  %d frames: %u visible of %u mesh node(s), %u primitive(s); %lu skinning matrices, elements in"
           " [%.3f, %.3f]\n",
           last, state.visibleNodeCount, state.allNodeCount, state.primitiveCount, range.matrices,
           range.matrices ? range.low : 0.0f, range.matrices ? range.high : 0.0f);
  }
  if (entity != 0) failed |= kyxAvatar2Entity_Destroy_(entity) != kyxAvatar2Result_Success;
  failed |= kyxAvatar2_Shutdown_() != kyxAvatar2Result_Success;
  return failed;
}
