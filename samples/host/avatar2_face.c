/* Drives the default avatar's face in libkyxavatar2: creates an entity with the default
   animation packages and the default face layers, loads the default avatar, updates
   until its face shows the neutral mood and prints the jaw-drop morph weight. */
#include <stdio.h>
#include <string.h>

#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"

/* Repeats a frame of three steps until a morph weight rises above zero or the frame limit is
   reached: run the runtime's tasks, update, then report loaded resources as ready to render. The
   resource callback collects the loaded ids in a list that the loop hands back and empties each
   frame. After that the weight is read through the entity's render state, which may have no usable
   primitive yet in early frames. */
typedef kyxAvatar2Result (*kyxAvatar2Asset_ResourceReadyToRender_fn)(kyxAvatar2ResourceId);
typedef kyxAvatar2Result (*kyxAvatar2Render_QueryRenderState_fn)(kyxAvatar2EntityId, kyxAvatar2RenderState*);
typedef kyxAvatar2Result (*kyxAvatar2Render_GetPrimitiveRenderStateByIndex_fn)(kyxAvatar2EntityId, uint32_t,
                                                                               kyxAvatar2PrimitiveRenderState*);
typedef kyxAvatar2Result (*kyxAvatar2Render_GetMorphTargetWeights_fn)(kyxAvatar2EntityId, uint32_t, float*, uint32_t);

/* At 1/60 s per update, 600 frames are 10 seconds of avatar time. The last two values are array
   sizes, and the code checks against them before it writes. */
enum { kMaxFrames = 600, kMaxTasksPerFrame = 64, kMaxResources = 16, kMaxMorphTargets = 16 };

typedef struct face_resources {
  int count;
  kyxAvatar2ResourceId ids[kMaxResources];
} face_resources;

/* Keeps the ids of Loaded notices and ignores other statuses. Once 16 ids are held, further ones
   are not stored until the loop empties the list. */
static void on_face_resource(const kyxAvatar2ResourceNotice* notice, void* context) {
  face_resources* loaded = (face_resources*)context;
  if (notice->status == kyxAvatar2ResourceStatus_Loaded && loaded->count < kMaxResources) loaded->ids[loaded->count++] = notice->resourceId;
}

/* The first morph target ("face_jawDrop") of the first primitive that has morph targets;
   -1 while there is none. */
static float jaw_drop(kyxAvatar2Render_QueryRenderState_fn query,
                      kyxAvatar2Render_GetPrimitiveRenderStateByIndex_fn primitive_by_index,
                      kyxAvatar2Render_GetMorphTargetWeights_fn morph_weights, kyxAvatar2EntityId entity) {
  kyxAvatar2RenderState state;
  /* A failed query gives the same -1 as a face without weights, so the caller just tries again on
     the next frame. */
  if (query(entity, &state) != kyxAvatar2Result_Success) return -1.0f;
  for (uint32_t i = 0; i < state.primitiveCount; ++i) {
    kyxAvatar2PrimitiveRenderState primitive;
    if (primitive_by_index(entity, i, &primitive) != kyxAvatar2Result_Success) continue;
    /* Primitives without morph targets are passed over, and so are those with more than 16, which
       would not fit the array below. */
    if (primitive.morphTargetCount == 0 || primitive.morphTargetCount > kMaxMorphTargets) continue;
    float weights[kMaxMorphTargets];
    /* The last argument is a size in bytes, not a count: 10 targets ask for 40 bytes. */
    if (morph_weights(entity, primitive.id, weights, (uint32_t)(primitive.morphTargetCount * sizeof(float))) !=
        kyxAvatar2Result_Success)
      return -1.0f;
    return weights[0];
  }
  return -1.0f;
}

int run_avatar2_face(void* library_handle) {
  if (avatar2_host_begin(library_handle)) return 1;
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2_RunTask);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Entity_DefaultLoadSettings);
  HOST_LOOKUP(kyxAvatar2Entity_LoadUri);
  HOST_LOOKUP(kyxAvatar2Asset_ResourceReadyToRender);
  HOST_LOOKUP(kyxAvatar2Render_QueryRenderState);
  HOST_LOOKUP(kyxAvatar2Render_GetPrimitiveRenderStateByIndex);
  HOST_LOOKUP(kyxAvatar2Render_GetMorphTargetWeights);
  if (!kyxAvatar2_Initialize_ || !kyxAvatar2_Update_ || !kyxAvatar2_Shutdown_ || !kyxAvatar2_RunTask_ ||
      !kyxAvatar2Entity_Create_ || !kyxAvatar2Entity_Destroy_ || !kyxAvatar2Entity_DefaultLoadSettings_ ||
      !kyxAvatar2Entity_LoadUri_ || !kyxAvatar2Asset_ResourceReadyToRender_ || !kyxAvatar2Render_QueryRenderState_ ||
      !kyxAvatar2Render_GetPrimitiveRenderStateByIndex_ || !kyxAvatar2Render_GetMorphTargetWeights_) {
    return 1;
  }
  /* Static, so the address given to the runtime as callback context stays valid after this
     function returns. */
  static face_resources loaded;
  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  /* Callback and context travel in the start-up record, so they must be set before the initialize
     call. */
  info.resourceCallback = on_face_resource;
  info.resourceContext = &loaded;
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) {
    printf("  start-up failed\n");
    return 1;
  }

  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  create.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
                    kyxAvatar2EntityFeature_LegacyFaceBehaviors | kyxAvatar2EntityFeature_DefaultAnimationPackages;
  create.lodFlags = 0x1F;
  create.manifestationFlags = 0x1F;
  create.viewFlags = 0x1F;
  create.subMeshInclusionFlags = 0x7FF;
  kyxAvatar2EntityId entity = 0;
  int failed = kyxAvatar2Entity_Create_(&create, &entity) != kyxAvatar2Result_Success;
  const kyxAvatar2EntityLoadSettings settings = kyxAvatar2Entity_DefaultLoadSettings_();
  kyxAvatar2RequestId request = 0;
  /* The load is skipped when the creation failed, since the entity id is then not usable. */
  failed = failed || kyxAvatar2Entity_LoadUri_(entity, "zip://models/default_model.glb", &settings, &request) !=
                         kyxAvatar2Result_Success;

  /* A negative start lets the loop begin and matches what jaw_drop returns while there is nothing
     to read. */
  float weight = -1.0f;
  int frame = 0;
  /* The increment also runs after the pass that found the weight, so frame counts the updates
     made: a weight found in the first pass leaves 1. */
  for (; !failed && frame < kMaxFrames && !(weight > 0.0f); ++frame) {
    for (int task = 0; task < kMaxTasksPerFrame; ++task) {
      /* Success and Pending both go on to the next task; any other result ends this frame's tasks
         early. The cap of 64 keeps one frame from running tasks without end. */
      const kyxAvatar2Result ran = kyxAvatar2_RunTask_();
      if (ran != kyxAvatar2Result_Success && ran != kyxAvatar2Result_Pending) break;
    }
    failed = kyxAvatar2_Update_(1.0f / 60.0f) != kyxAvatar2Result_Success;
    for (int i = 0; i < loaded.count; ++i) kyxAvatar2Asset_ResourceReadyToRender_(loaded.ids[i]);
    /* Emptied after the hand-over so that each id is reported once and the list has room for the
       next notices. */
    loaded.count = 0;
    weight = jaw_drop(kyxAvatar2Render_QueryRenderState_, kyxAvatar2Render_GetPrimitiveRenderStateByIndex_,
                      kyxAvatar2Render_GetMorphTargetWeights_, entity);
  }
  if (!failed && weight > 0.0f) {
    printf("  the default face took its neutral mood after %d update(s): face_jawDrop weight %.3f\n", frame, weight);
  } else {
    printf("  the default face showed no mood within %d updates\n", frame);
    failed = 1;
  }
  /* A non-zero id means there is an entity to destroy, even if the load or an update failed. The
     |= keeps an earlier failure while the clean-up still runs. */
  if (entity != 0) failed |= kyxAvatar2Entity_Destroy_(entity) != kyxAvatar2Result_Success;
  failed |= kyxAvatar2_Shutdown_() != kyxAvatar2Result_Success;
  return failed;
}
