/* The avatar runtime, from start-up to a skinned avatar.
 *
 * Starts the runtime in its own axes, creates one entity that loads the default model
 * with its default animation packages, and runs frames. The runtime reports each
 * loaded resource to the resource callback; the host uploads it to its renderer (here:
 * reads how many joints each primitive's skin has) and hands it back with
 * kyxAvatar2Asset_ResourceReadyToRender, and only then does the model render. Once the
 * skinning matrices arrive they are checked (nothing animates this entity, so each is
 * the identity of the bind pose) and the runtime shuts down. */
#define _POSIX_C_SOURCE 200809L /* nanosleep */
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

enum { kMaxResources = 16, kMaxPrimitives = 64, kMaxJoints = 256, kMaxFrames = 1200 };

/* Resources the runtime reported loaded and the host has not uploaded yet. The
 * callback may run on one of the runtime's worker threads. */
static pthread_mutex_t loaded_lock = PTHREAD_MUTEX_INITIALIZER;
static kyxAvatar2ResourceId loaded[kMaxResources];
static int loaded_count;

static void on_resource(const kyxAvatar2ResourceNotice* notice, void* context) {
  (void)context;
  if (notice->status != kyxAvatar2ResourceStatus_Loaded) return; /* or unloaded */
  pthread_mutex_lock(&loaded_lock);
  if (loaded_count < kMaxResources) loaded[loaded_count++] = notice->resourceId;
  pthread_mutex_unlock(&loaded_lock);
}

/* What the "renderer" keeps of each uploaded primitive: its skin's joint count. */
static kyxAvatar2PrimitiveInfo primitives[kMaxPrimitives];
static int primitive_count;

/* Takes the new resources out under the lock, then calls the runtime without it. */
static void upload_loaded_resources(void) {
  kyxAvatar2ResourceId taken[kMaxResources];
  pthread_mutex_lock(&loaded_lock);
  const int taken_count = loaded_count;
  memcpy(taken, loaded, sizeof taken);
  loaded_count = 0;
  pthread_mutex_unlock(&loaded_lock);
  for (int r = 0; r < taken_count; ++r) {
    int32_t count = 0;
    kyxAvatar2Asset_GetPrimitiveCount(taken[r], &count);
    for (int32_t i = 0; i < count && primitive_count < kMaxPrimitives; ++i)
      if (kyxAvatar2Asset_GetPrimitiveByIndex(taken[r], (uint32_t)i, &primitives[primitive_count]) ==
          kyxAvatar2Result_Success)
        ++primitive_count;
    kyxAvatar2Asset_ResourceReadyToRender(taken[r]);
  }
}

static uint32_t joint_count(kyxAvatar2PrimitiveId id) {
  for (int i = 0; i < primitive_count; ++i)
    if (primitives[i].id == id) return primitives[i].jointCount;
  return 0;
}

/* Checks the skinning matrices of every drawn primitive: finite, and the identity.
 * Answers the number of matrices checked, 0 while none has arrived, -1 on a fault. */
static int check_skinning_matrices(kyxAvatar2EntityId entity) {
  static float matrices[kMaxJoints * 16]; /* 4x4, column-major */
  kyxAvatar2RenderState state;
  if (kyxAvatar2Render_QueryRenderState(entity, &state) != kyxAvatar2Result_Success) return 0;
  int checked = 0;
  for (uint32_t p = 0; p < state.primitiveCount; ++p) {
    kyxAvatar2PrimitiveRenderState primitive;
    if (kyxAvatar2Render_GetPrimitiveRenderStateByIndex(entity, p, &primitive) != kyxAvatar2Result_Success) return -1;
    const uint32_t joints = joint_count(primitive.primitiveId);
    if (joints == 0 || joints > kMaxJoints) continue; /* no skin */
    if (kyxAvatar2Render_GetSkinTransforms(entity, primitive.id, matrices, joints * 16 * sizeof(float), false) !=
        kyxAvatar2Result_Success)
      return -1;
    for (uint32_t m = 0; m < joints; ++m)
      for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
          const float value = matrices[16 * m + 4 * column + row], identity = column == row ? 1.0f : 0.0f;
          if (!isfinite(value) || value - identity > 1e-4f || identity - value > 1e-4f) {
            printf("skinning matrix %u of primitive %u: (%d, %d) is %g\n", m, primitive.primitiveId, row, column,
                   value);
            return -1;
          }
        }
    checked += (int)joints;
  }
  return checked;
}

int main(void) {
  kyxAvatar2InitializeInfo info;
  memset(&info, 0, sizeof info);
  info.clientVersion = "hello 1.0";
  info.platform = kyxAvatar2Platform_Pc;
  info.logLevel = kyxAvatar2LogLevel_Warn; /* warnings and errors */
  info.normalWorkerCount = 2;          /* loads run on two worker threads */
  info.maxNetworkUpdateFrequency = 60; /* and transfers on a network thread, 60 passes a second */
  info.resourceCallback = on_resource;
  info.clientRightAxis = (kyxAvatar2Vector3f)kyxAvatar2Vector3f_RuntimeRight; /* the runtime's own axes */
  info.clientUpAxis = (kyxAvatar2Vector3f)kyxAvatar2Vector3f_RuntimeUp;
  info.clientForwardAxis = (kyxAvatar2Vector3f)kyxAvatar2Vector3f_RuntimeForward;
  if (kyxAvatar2_Initialize(&info) != kyxAvatar2Result_Success) return 1;

  /* The filters of the default load settings show the usual meshes (zero hides all). */
  const kyxAvatar2EntityLoadSettings settings = kyxAvatar2Entity_DefaultLoadSettings();
  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  create.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices |
                    kyxAvatar2EntityFeature_LoadDefaultModel | kyxAvatar2EntityFeature_DefaultAnimationPackages;
  create.lodFlags = settings.lodFlags;
  create.manifestationFlags = settings.manifestationFlags;
  create.viewFlags = settings.viewFlags;
  create.subMeshInclusionFlags = settings.subMeshInclusionFlags;
  kyxAvatar2EntityId entity = 0;
  if (kyxAvatar2Entity_Create(&create, &entity) != kyxAvatar2Result_Success) return 1;

  const struct timespec frame_time = {0, 1000000000 / 60};
  int matrices = 0;
  for (int frame = 0; frame < kMaxFrames && matrices == 0; ++frame) {
    if (kyxAvatar2_Update(1.0f / 60.0f) != kyxAvatar2Result_Success) return 1;
    upload_loaded_resources();
    matrices = check_skinning_matrices(entity);
    nanosleep(&frame_time, NULL);
  }
  if (matrices > 0) printf("%d skinning matrices, finite, each the identity of the bind pose\n", matrices);

  kyxAvatar2Entity_Destroy(entity);
  kyxAvatar2_Shutdown();
  return matrices > 0 ? 0 : 1;
}
