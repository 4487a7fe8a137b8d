/* What the tracked avatar and the talking face share: the runtime started in its own
 * axes (+x right, +y up, -z forward), an entity that shows the default model with its
 * default animation packages, and frames at 60 a second, each of which hands the model
 * back once the resource callback has reported it (a host uploads it to its renderer
 * first, as hello_avatar2.c does). Define _POSIX_C_SOURCE 200809L (for nanosleep) before
 * the first include. */
#ifndef HELLO_RUNTIME_H
#define HELLO_RUNTIME_H

#include <string.h>
#include <time.h>

#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

enum { kFramesPerSecond = 60, kMaxLoadFrames = 1200 };

/* The model, once the resource callback has reported it. */
static kyxAvatar2ResourceId hello_loaded_model;

static inline void hello_on_resource(const kyxAvatar2ResourceNotice* notice, void* context) {
  (void)context;
  if (notice->status == kyxAvatar2ResourceStatus_Loaded) hello_loaded_model = notice->resourceId;
}

/* Starts the runtime and creates the entity; 0 when either fails. */
static inline kyxAvatar2EntityId hello_start_with_avatar(void) {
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
                    kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LoadDefaultModel |
                    kyxAvatar2EntityFeature_DefaultAnimationPackages;
  create.lodFlags = settings.lodFlags;
  create.manifestationFlags = settings.manifestationFlags;
  create.viewFlags = settings.viewFlags;
  create.subMeshInclusionFlags = settings.subMeshInclusionFlags;
  kyxAvatar2EntityId entity = 0;
  return kyxAvatar2Entity_Create(&create, &entity) == kyxAvatar2Result_Success ? entity : 0;
}

/* One frame: the update, then the model handed back once reported; 0 on a failed update. */
static inline int hello_run_frame(void) {
  static const struct timespec frame_time = {0, 1000000000 / kFramesPerSecond};
  if (kyxAvatar2_Update(1.0f / kFramesPerSecond) != kyxAvatar2Result_Success) return 0;
  if (hello_loaded_model != 0) kyxAvatar2Asset_ResourceReadyToRender(hello_loaded_model);
  hello_loaded_model = 0;
  nanosleep(&frame_time, NULL);
  return 1;
}

#endif
