/* An entity of the default avatar that runs a behaviour file as its main behaviour, for
   the host files of the behaviour system: frames with the tasks they need run first and
   the resources they loaded marked ready to render after them, and the entity's pose
   with one node of it found by name. */
#ifndef AVATAR2_BEHAVIOR_AVATAR_H
#define AVATAR2_BEHAVIOR_AVATAR_H

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "avatar2_host.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"

typedef kyxAvatar2Result (*kyxAvatar2Entity_GetPose_fn)(kyxAvatar2EntityId, kyxAvatar2Pose*, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_GetNodeName_fn)(kyxAvatar2EntityId, int32_t, char*, uint32_t, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_ResourceReadyToRender_fn)(kyxAvatar2ResourceId);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetLoadRequestInfo_fn)(kyxAvatar2RequestId, kyxAvatar2LoadRequestInfo*);
typedef kyxAvatar2Result (*kyxAvatar2Behavior_SetMainBehavior_fn)(kyxAvatar2EntityId, const char*);

enum { kAvatar2MaxPending = 8, kAvatar2MaxLoadFrames = 600 };

/* Resources the runtime announced as loaded, to be marked ready to render after the frame. */
typedef struct pending_resources {
  int count;
  kyxAvatar2ResourceId ids[kAvatar2MaxPending];
} pending_resources;

/* The resource callback that fills a pending_resources given as its context. */
static inline void avatar2_remember_loaded(const kyxAvatar2ResourceNotice* notice, void* context) {
  pending_resources* pending = (pending_resources*)context;
  if (notice->status != 1 || pending->count >= kAvatar2MaxPending) return;
  pending->ids[pending->count] = notice->resourceId;
  pending->count += 1;
}

typedef struct avatar2_frames {
  kyxAvatar2_Update_fn update;
  kyxAvatar2_RunTask_fn runTask;
  kyxAvatar2Asset_ResourceReadyToRender_fn readyToRender;
  kyxAvatar2Entity_GetNodeName_fn nodeName;
  pending_resources* pending;
} avatar2_frames;

/* One frame with the tasks it needs run on this thread first; what it loaded is then
   ready to render. */
static inline void avatar2_run_frame(const avatar2_frames* frames, float seconds) {
  for (kyxAvatar2Result ran = frames->runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
       ran = frames->runTask()) {
  }
  frames->update(seconds);
  for (int i = 0; i < frames->pending->count; ++i) frames->readyToRender(frames->pending->ids[i]);
  frames->pending->count = 0;
}

/* The index of the named node in the entity's pose, or -1. */
static inline int32_t avatar2_find_node(const avatar2_frames* frames, kyxAvatar2EntityId entity,
                                        const kyxAvatar2Pose* pose, const char* name) {
  for (uint32_t i = 0; i < pose->nodeCount; ++i) {
    char found[64];
    uint32_t size = 0;
    if (frames->nodeName(entity, pose->nodeIds[i], found, sizeof found - 1, &size) != kyxAvatar2Result_Success)
      continue;
    found[size < sizeof found ? size : sizeof found - 1] = '\0';
    if (strcmp(found, name) == 0) return (int32_t)i;
  }
  return -1;
}

/* Writes the text to the path; 0 on success. */
static inline int avatar2_write_file(const char* path, const char* text, size_t size) {
  FILE* file = fopen(path, "wb");
  if (file == NULL) return 1;
  const size_t written = fwrite(text, 1, size, file);
  fclose(file);
  return written == size ? 0 : 1;
}

typedef struct avatar2_behavior_exports {
  avatar2_frames frames;
  kyxAvatar2Entity_Create_fn create;
  kyxAvatar2Entity_Destroy_fn destroy;
  kyxAvatar2Entity_DefaultLoadSettings_fn defaultLoadSettings;
  kyxAvatar2Entity_LoadUri_fn loadUri;
  kyxAvatar2Asset_GetLoadRequestInfo_fn requestInfo;
  kyxAvatar2Entity_GetPose_fn getPose;
  kyxAvatar2Behavior_SetMainBehavior_fn setMainBehavior;
} avatar2_behavior_exports;

typedef struct avatar2_behavior_avatar {
  kyxAvatar2EntityId entity;
  int32_t node; /* the named node's index in the pose, -1 when not found */
  kyxAvatar2Pose pose;
  uint32_t version;
  char path[64];
} avatar2_behavior_avatar;

/* Writes the behaviour to a file named after the tag, loads it through a "file://" URI
   into a new entity of the default avatar, makes it the main behaviour and runs frames
   until the named node is in the entity's pose. The number of failed steps. */
static inline int avatar2_start_behavior_avatar(const avatar2_behavior_exports* api, const char* behavior,
                                                const char* tag, const char* node, avatar2_behavior_avatar* avatar) {
  memset(avatar, 0, sizeof *avatar);
  avatar->node = -1;
  snprintf(avatar->path, sizeof avatar->path, "/tmp/avatar2_sample_%s_%d.behavior", tag, (int)getpid());
  if (avatar2_write_file(avatar->path, behavior, strlen(behavior)) != 0) return 1;
  char uri[80];
  snprintf(uri, sizeof uri, "file://%s", avatar->path);
  /* A behaviour file is named by its URI without the extension. */
  char name[80];
  snprintf(name, sizeof name, "%.*s", (int)(strlen(uri) - strlen(".behavior")), uri);

  int failures = 0;
  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  /* Skinning matrices bring the animated node transforms (the pose's object transforms). */
  create.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices |
                    kyxAvatar2EntityFeature_Animation |
                    kyxAvatar2EntityFeatures_BehaviorSystem | kyxAvatar2EntityFeature_LoadDefaultModel |
                    kyxAvatar2EntityFeature_DefaultAnimationPackages;
  failures += avatar2_host_expect("create a default avatar entity", api->create(&create, &avatar->entity),
                                  kyxAvatar2Result_Success, NULL);
  const kyxAvatar2EntityLoadSettings settings = api->defaultLoadSettings();
  kyxAvatar2RequestId request = 0;
  failures += avatar2_host_expect("load the behaviour file", api->loadUri(avatar->entity, uri, &settings, &request),
                                  kyxAvatar2Result_Success, NULL);
  kyxAvatar2LoadRequestInfo state;
  memset(&state, 0, sizeof state);
  for (int frame = 0; frame < kAvatar2MaxLoadFrames && state.state < kyxAvatar2LoadRequestState_Success; ++frame) {
    avatar2_run_frame(&api->frames, 1.0f / 60.0f);
    api->requestInfo(request, &state);
  }
  /* The load-request states: 7 Success, 8 Failed, 9 Cancelled (the earlier ones are steps
     of a load still under way). */
  printf("  %-52s %d %s\n", "load request state", (int)state.state,
         state.state == kyxAvatar2LoadRequestState_Success ? "Success: the behaviour file is loaded"
         : state.state > kyxAvatar2LoadRequestState_Success ? "Failed or Cancelled"
                                               : "still loading");
  failures += state.state != kyxAvatar2LoadRequestState_Success;
  failures += avatar2_host_expect("make it the main behaviour", api->setMainBehavior(avatar->entity, name),
                                  kyxAvatar2Result_Success, NULL);
  /* The default model arrives on its own request: wait for its nodes. */
  for (int frame = 0; frame < kAvatar2MaxLoadFrames && avatar->node < 0; ++frame) {
    avatar2_run_frame(&api->frames, 1.0f / 60.0f);
    if (api->getPose(avatar->entity, &avatar->pose, &avatar->version) == kyxAvatar2Result_Success)
      avatar->node = avatar2_find_node(&api->frames, avatar->entity, &avatar->pose, node);
  }
  if (avatar->node < 0) {
    printf("  %s is not among the entity's nodes\n", node);
    ++failures;
  }
  return failures;
}

/* Runs a frame and reads the pose again; the named node's animated transform (the
   object transforms: the local ones are the model's own node transforms), or null. */
static inline const kyxAvatar2Transform* avatar2_behavior_avatar_frame(const avatar2_behavior_exports* api,
                                                                      avatar2_behavior_avatar* avatar, float seconds) {
  if (avatar->node < 0) return NULL;
  avatar2_run_frame(&api->frames, seconds);
  if (api->getPose(avatar->entity, &avatar->pose, &avatar->version) != kyxAvatar2Result_Success ||
      (uint32_t)avatar->node >= avatar->pose.nodeCount || avatar->pose.objectTransforms == NULL)
    return NULL;
  return &avatar->pose.objectTransforms[avatar->node];
}

/* Destroys the entity and removes the file; the number of failed steps. */
static inline int avatar2_stop_behavior_avatar(const avatar2_behavior_exports* api, avatar2_behavior_avatar* avatar) {
  const int failures = avatar2_host_expect("destroy the avatar entity", api->destroy(avatar->entity),
                                           kyxAvatar2Result_Success, NULL);
  remove(avatar->path);
  return failures;
}

/* In avatar2_app_pose.c: registers app pose functions that raise and read the right
   wrist, runs them in "appPose" nodes of a behaviour on the default avatar and prints
   the raised wrist. */
int avatar2_run_app_pose(const avatar2_behavior_exports* api, void* library_handle);

#endif
