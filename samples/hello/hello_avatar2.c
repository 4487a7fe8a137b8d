/* The avatar runtime, from start-up to an avatar that moves.
 *
 * Starts the runtime in its own axes, creates one entity that loads the default model
 * with its default animation packages, and runs frames. The runtime reports each
 * loaded resource to the resource callback; the host uploads it to its renderer (here:
 * reads how many joints each primitive's skin has) and hands it back with
 * kyxAvatar2Asset_ResourceReadyToRender, and only then does the model render. Nothing
 * animates an entity by itself: it stays in its bind pose until a clip layer, a
 * behaviour or a tracking provider drives it. So a clip layer plays the default model's
 * "wave", and over one second of frames the skinning matrices are checked: finite, and
 * moving (the largest change of an element from the first frame passes 0.01). Then the
 * runtime shuts down. */
#define _POSIX_C_SOURCE 200809L /* nanosleep */
#include <math.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

enum { kMaxResources = 16, kMaxPrimitives = 64, kMaxMatrices = 1024, kMaxFrames = 1200, kFramesPerSecond = 60 };

/* Resources the runtime reported loaded and the host has not uploaded yet. The
 * callback runs on the main thread, inside kyxAvatar2_Update: it only notes the
 * resource, and the host uploads it once the update has returned. */
static kyxAvatar2ResourceId loaded[kMaxResources];
static int loaded_count;

static void on_resource(const kyxAvatar2ResourceNotice* notice, void* context) {
  (void)context;
  if (notice->status != kyxAvatar2ResourceStatus_Loaded) return; /* or unloaded */
  if (loaded_count < kMaxResources) loaded[loaded_count++] = notice->resourceId;
}

/* What the "renderer" keeps of each uploaded primitive: its skin's joint count. */
static kyxAvatar2PrimitiveInfo primitives[kMaxPrimitives];
static int primitive_count;

static void upload_loaded_resources(void) {
  for (int r = 0; r < loaded_count; ++r) {
    int32_t count = 0;
    kyxAvatar2Asset_GetPrimitiveCount(loaded[r], &count);
    for (int32_t i = 0; i < count && primitive_count < kMaxPrimitives; ++i)
      if (kyxAvatar2Asset_GetPrimitiveByIndex(loaded[r], (uint32_t)i, &primitives[primitive_count]) ==
          kyxAvatar2Result_Success)
        ++primitive_count;
    kyxAvatar2Asset_ResourceReadyToRender(loaded[r]);
  }
  loaded_count = 0;
}

static uint32_t joint_count(kyxAvatar2PrimitiveId id) {
  for (int i = 0; i < primitive_count; ++i)
    if (primitives[i].id == id) return primitives[i].jointCount;
  return 0;
}

/* Reads the skinning matrices (4x4, column-major) of every drawn primitive, one after
 * another, into matrices. Answers how many it read, 0 while none has arrived, -1 on a
 * fault or a matrix that is not finite. */
static int read_skinning_matrices(kyxAvatar2EntityId entity, float matrices[kMaxMatrices][16]) {
  kyxAvatar2RenderState state;
  if (kyxAvatar2Render_QueryRenderState(entity, &state) != kyxAvatar2Result_Success) return 0;
  int read = 0;
  for (uint32_t p = 0; p < state.primitiveCount; ++p) {
    kyxAvatar2PrimitiveRenderState primitive;
    if (kyxAvatar2Render_GetPrimitiveRenderStateByIndex(entity, p, &primitive) != kyxAvatar2Result_Success) return -1;
    const uint32_t joints = joint_count(primitive.primitiveId);
    if (joints == 0) continue; /* no skin */
    if (joints > (uint32_t)(kMaxMatrices - read) ||
        kyxAvatar2Render_GetSkinTransforms(entity, primitive.id, matrices[read], joints * 16 * sizeof(float), false) !=
            kyxAvatar2Result_Success)
      return -1;
    read += (int)joints;
  }
  for (int m = 0; m < read; ++m)
    for (int e = 0; e < 16; ++e)
      if (!isfinite(matrices[m][e])) {
        printf("skinning matrix %d: element %d is %g\n", m, e, matrices[m][e]);
        return -1;
      }
  return read;
}

/* The largest change of an element between two sets of matrices, at least largest. */
static float largest_change(float largest, float from[][16], float to[][16], int count) {
  for (int m = 0; m < count; ++m)
    for (int e = 0; e < 16; ++e) {
      const float change = to[m][e] > from[m][e] ? to[m][e] - from[m][e] : from[m][e] - to[m][e];
      if (change > largest) largest = change;
    }
  return largest;
}

/* One frame as a host runs it: the update, then the uploads it asked for. */
static int run_frame(void) {
  static const struct timespec frame_time = {0, 1000000000 / kFramesPerSecond};
  if (kyxAvatar2_Update(1.0f / kFramesPerSecond) != kyxAvatar2Result_Success) return 0;
  upload_loaded_resources();
  nanosleep(&frame_time, NULL);
  return 1;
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
                    kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LoadDefaultModel |
                    kyxAvatar2EntityFeature_DefaultAnimationPackages;
  create.lodFlags = settings.lodFlags;
  create.manifestationFlags = settings.manifestationFlags;
  create.viewFlags = settings.viewFlags;
  create.subMeshInclusionFlags = settings.subMeshInclusionFlags;
  kyxAvatar2EntityId entity = 0;
  if (kyxAvatar2Entity_Create(&create, &entity) != kyxAvatar2Result_Success) return 1;

  /* Frames until the model renders; then a clip layer, evaluated after the default
   * layers, for "wave", which answers NotFound until the default model's clips have
   * arrived. */
  static float first[kMaxMatrices][16], now[kMaxMatrices][16];
  kyxAvatar2AnimationLayerHandle wave = 0;
  int playing = 0, matrices = 0;
  for (int frame = 0; frame < kMaxFrames && !playing; ++frame) {
    if (!run_frame()) return 1;
    matrices = read_skinning_matrices(entity, first);
    if (matrices < 0) return 1;
    if (matrices > 0 && wave == 0 &&
        (kyxAvatar2Animation_ClipLayerCreate(entity, 100, &wave) != kyxAvatar2Result_Success ||
         kyxAvatar2Animation_SetLayerWeight(wave, 1.0f) != kyxAvatar2Result_Success))
      return 1;
    if (wave != 0) playing = kyxAvatar2Animation_ClipLayerSetClipByName(wave, "wave") == kyxAvatar2Result_Success;
  }
  if (!playing) printf("\"wave\" did not play within %d frames\n", kMaxFrames);

  /* One second of the wave. */
  float largest = 0.0f;
  for (int frame = 0; playing && matrices > 0 && frame < kFramesPerSecond; ++frame) {
    if (!run_frame() || read_skinning_matrices(entity, now) != matrices) matrices = -1;
    if (matrices > 0) largest = largest_change(largest, first, now, matrices);
  }
  const int moved = playing && matrices > 0 && largest > 0.01f;
  if (playing && matrices > 0)
    printf("%d skinning matrices, finite over one second of \"wave\"; the largest change of an element: %.3f\n",
           matrices, largest);

  printf(moved ? "PASS: the avatar moves with \"wave\"\n" : "FAIL: the avatar does not move with \"wave\"\n");

  if (wave != 0) kyxAvatar2Animation_DestroyLayer(wave);
  kyxAvatar2Entity_Destroy(entity);
  kyxAvatar2_Shutdown();
  return moved ? 0 : 1;
}
