/* What the hello programs of the avatar runtime's next steps share: the runtime started
 * in its own axes (+x right, +y up, -z forward), an entity with the default model and
 * its default animation packages (or with the packages alone, for a model of the
 * host's own on the default skeleton), frames at
 * HELLO_FRAMES_PER_SECOND (60 unless defined before the include), and the upload of each
 * model the resource callback reports: the "renderer" keeps its primitives' records and
 * hands the model back, and from the next update on it renders. The head joint's
 * position, found by its joint type. Define _POSIX_C_SOURCE 200809L (or _XOPEN_SOURCE
 * 700; for nanosleep) before the first include. */
#ifndef HELLO_RUNTIME_H
#define HELLO_RUNTIME_H

#include <string.h>
#include <time.h>

#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

#ifndef HELLO_FRAMES_PER_SECOND
#define HELLO_FRAMES_PER_SECOND 60
#endif
enum { kFramesPerSecond = HELLO_FRAMES_PER_SECOND, kMaxLoadFrames = 20 * kFramesPerSecond };
enum { kMaxReported = 16, kMaxPrimitives = 64 };

/* Models the resource callback reported, not uploaded yet. The callback runs on the
 * main thread inside kyxAvatar2_Update: it only notes the model. */
static kyxAvatar2ResourceId hello_reported[kMaxReported];
static int hello_reported_count;
/* What the "renderer" keeps of each uploaded primitive. */
static kyxAvatar2PrimitiveInfo hello_primitives[kMaxPrimitives];
static int hello_primitive_count;

static inline void hello_on_resource(const kyxAvatar2ResourceNotice* notice, void* context) {
  (void)context;
  if (notice->status == kyxAvatar2ResourceStatus_Loaded && hello_reported_count < kMaxReported)
    hello_reported[hello_reported_count++] = notice->resourceId;
}

/* The uploaded record of a primitive (kyxAvatar2PrimitiveRenderState.primitiveId); NULL for none. */
static inline const kyxAvatar2PrimitiveInfo* hello_primitive(kyxAvatar2PrimitiveId id) {
  for (int i = 0; i < hello_primitive_count; ++i)
    if (hello_primitives[i].id == id) return &hello_primitives[i];
  return NULL;
}

/* Starts the runtime and creates the entity with the features that render and animate
 * it, and with more (the default model, the default animation packages); 0 when either
 * fails. */
static inline kyxAvatar2EntityId hello_start(kyxAvatar2EntityFeatures more) {
  kyxAvatar2InitializeInfo info;
  memset(&info, 0, sizeof info);
  info.clientVersion = "hello 1.0";
  info.platform = kyxAvatar2Platform_Pc;
  info.logLevel = kyxAvatar2LogLevel_Warn;
  info.normalWorkerCount = 2;
  info.maxNetworkUpdateFrequency = 60;
  info.resourceCallback = hello_on_resource;
  info.clientRightAxis = (kyxAvatar2Vector3f)kyxAvatar2Vector3f_RuntimeRight;
  info.clientUpAxis = (kyxAvatar2Vector3f)kyxAvatar2Vector3f_RuntimeUp;
  info.clientForwardAxis = (kyxAvatar2Vector3f)kyxAvatar2Vector3f_RuntimeForward;
  if (kyxAvatar2_Initialize(&info) != kyxAvatar2Result_Success) return 0;

  const kyxAvatar2EntityLoadSettings settings = kyxAvatar2Entity_DefaultLoadSettings();
  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  create.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices |
                    kyxAvatar2EntityFeature_Animation | more;
  create.lodFlags = settings.lodFlags;
  create.manifestationFlags = settings.manifestationFlags;
  create.viewFlags = settings.viewFlags;
  create.subMeshInclusionFlags = settings.subMeshInclusionFlags;
  kyxAvatar2EntityId entity = 0;
  return kyxAvatar2Entity_Create(&create, &entity) == kyxAvatar2Result_Success ? entity : 0;
}

static inline kyxAvatar2EntityId hello_start_with_avatar(void) {
  return hello_start(kyxAvatar2EntityFeature_LoadDefaultModel | kyxAvatar2EntityFeature_DefaultAnimationPackages);
}

/* One frame: the update, then the upload of the models it reported; 0 on a failed update. */
static inline int hello_run_frame(void) {
  static const struct timespec frame_time = {0, 1000000000 / kFramesPerSecond};
  if (kyxAvatar2_Update(1.0f / kFramesPerSecond) != kyxAvatar2Result_Success) return 0;
  for (int r = 0; r < hello_reported_count; ++r) {
    int32_t count = 0;
    kyxAvatar2Asset_GetPrimitiveCount(hello_reported[r], &count);
    for (int32_t i = 0; i < count && hello_primitive_count < kMaxPrimitives; ++i)
      if (kyxAvatar2Asset_GetPrimitiveByIndex(hello_reported[r], (uint32_t)i,
                                              &hello_primitives[hello_primitive_count]) == kyxAvatar2Result_Success)
        ++hello_primitive_count;
    kyxAvatar2Asset_ResourceReadyToRender(hello_reported[r]);
  }
  hello_reported_count = 0;
  nanosleep(&frame_time, NULL);
  return 1;
}

/* Writes the position of the node of the head joint type, in the entity's model space
 * (the runtime's axes, without the entity's root); 0 while none is drawn. */
static inline int hello_head_position(kyxAvatar2EntityId entity, kyxAvatar2Vector3f* head) {
  kyxAvatar2RenderState state;
  if (kyxAvatar2Render_QueryRenderState(entity, &state) != kyxAvatar2Result_Success) return 0;
  for (uint32_t p = 0; p < state.primitiveCount; ++p) {
    kyxAvatar2PrimitiveRenderState primitive;
    if (kyxAvatar2Render_GetPrimitiveRenderStateByIndex(entity, p, &primitive) != kyxAvatar2Result_Success ||
        primitive.nodeWorldTransforms == NULL)
      continue;
    for (uint32_t n = 0; n < primitive.nodeCount; ++n)
      if (primitive.nodeJointTypes[n] == kyxAvatar2JointType_Head) {
        *head = primitive.nodeWorldTransforms[n].position;
        return 1;
      }
  }
  return 0;
}

#endif
