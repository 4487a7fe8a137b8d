/* Drives the behaviour system of libkyxavatar2: starts it, creates an entity that runs
   behaviours, lists the behaviours loaded so far, makes the default root behaviour the
   main one with its "pose" output, runs a few frames and prints what each step gave.
   Then it writes a behaviour file that blends the default "wave" clip over the rest
   pose by a sine, loads it into an entity of the default avatar, makes it the main
   behaviour and prints the right wrist's rotation over a few frames. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"

typedef kyxAvatar2Result (*kyxAvatar2Prototype_Behavior_GetBehaviorsListSize_fn)(kyxAvatar2EntityId, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Prototype_Behavior_GetBehaviorsList_fn)(kyxAvatar2EntityId, uint32_t,
                                                                             const char**);
typedef kyxAvatar2Result (*kyxAvatar2Behavior_SetBehaviorSystemEnabled_fn)(kyxAvatar2EntityId, bool);
typedef kyxAvatar2Result (*kyxAvatar2Behavior_SetMainBehavior_fn)(kyxAvatar2EntityId, const char*);
typedef kyxAvatar2Result (*kyxAvatar2Behavior_SetOutputPose_fn)(kyxAvatar2EntityId, int32_t, const char*);

typedef kyxAvatar2Result (*kyxAvatar2Asset_GetLoadRequestInfo_fn)(kyxAvatar2RequestId, kyxAvatar2LoadRequestInfo*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_GetPose_fn)(kyxAvatar2EntityId, kyxAvatar2Pose*, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_GetNodeName_fn)(kyxAvatar2EntityId, int32_t, char*, uint32_t, uint32_t*);

typedef kyxAvatar2Result (*kyxAvatar2Asset_ResourceReadyToRender_fn)(kyxAvatar2ResourceId);

enum { kMaxListed = 16, kFrames = 3, kMaxLoadFrames = 600, kWaveFrames = 5, kLoadSucceeded = 7, kMaxPending = 8 };

/* Resources the runtime announced as loaded, to be marked ready to render after the frame. */
typedef struct pending_resources {
  int count;
  kyxAvatar2ResourceId ids[kMaxPending];
} pending_resources;

static void remember_loaded(const kyxAvatar2ResourceNotice* notice, void* context) {
  pending_resources* pending = (pending_resources*)context;
  if (notice->status != 1 || pending->count >= kMaxPending) return;
  pending->ids[pending->count] = notice->resourceId;
  pending->count += 1;
}

/* "lookUpAnimClip" of "wave" into "sampleAnimClip", blended over "getDefaultPose" by a
   "sineOscillator" through "blendPoseNode". */
static const char kWaveBehavior[] =
    "{\"graphs\": [{\"type\": \"dataflow\", \"outputs\": [{\"name\": \"pose\", \"type\": \"pose\"}],\n"
    "  \"nodes\": [{\"type\": \"lookUpAnimClip\", \"name\": \"clip\", \"animClipName\": \"wave\"},\n"
    "            {\"type\": \"sampleAnimClip\", \"name\": \"wave\"},\n"
    "            {\"type\": \"getDefaultPose\", \"name\": \"rest\"},\n"
    "            {\"type\": \"sineOscillator\", \"name\": \"sine\", \"period\": 2.0},\n"
    "            {\"type\": \"blendPoseNode\", \"name\": \"blend\"}],\n"
    "  \"links\": [[\"clip:outputAnimClip\", \"wave:inputAnimClip\"], [\"rest:outputPose\", \"blend:input0\"],\n"
    "            [\"wave:outputPose\", \"blend:input1\"], [\"sine:output\", \"blend:inputAlpha\"],\n"
    "            [\"blend:output\", \":pose\"]]}]}\n";

typedef struct wave_exports {
  kyxAvatar2_Update_fn update;
  kyxAvatar2_RunTask_fn runTask;
  kyxAvatar2Entity_Create_fn create;
  kyxAvatar2Entity_Destroy_fn destroy;
  kyxAvatar2Entity_DefaultLoadSettings_fn defaultLoadSettings;
  kyxAvatar2Entity_LoadUri_fn loadUri;
  kyxAvatar2Asset_GetLoadRequestInfo_fn requestInfo;
  kyxAvatar2Entity_GetPose_fn getPose;
  kyxAvatar2Entity_GetNodeName_fn nodeName;
  kyxAvatar2Behavior_SetMainBehavior_fn setMainBehavior;
  kyxAvatar2Asset_ResourceReadyToRender_fn readyToRender;
  pending_resources* pending;
} wave_exports;

/* One frame with the tasks it needs run on this thread first; what it loaded is then
   ready to render. */
static void run_frame(const wave_exports* api, float seconds) {
  for (kyxAvatar2Result ran = api->runTask(); ran == kyxAvatar2Result_Success || ran == kyxAvatar2Result_Pending;
       ran = api->runTask()) {
  }
  api->update(seconds);
  for (int i = 0; i < api->pending->count; ++i) api->readyToRender(api->pending->ids[i]);
  api->pending->count = 0;
}

/* The index of the named node in the entity's pose, or -1. */
static int32_t find_node(const wave_exports* api, kyxAvatar2EntityId entity, const kyxAvatar2Pose* pose,
                         const char* name) {
  for (uint32_t i = 0; i < pose->nodeCount; ++i) {
    char found[64];
    uint32_t size = 0;
    if (api->nodeName(entity, pose->nodeIds[i], found, sizeof found - 1, &size) != kyxAvatar2Result_Success) continue;
    found[size < sizeof found ? size : sizeof found - 1] = '\0';
    if (strcmp(found, name) == 0) return (int32_t)i;
  }
  return -1;
}

/* Loads the wave behaviour from a file into an entity of the default avatar, makes it
   the main behaviour and prints the right wrist's rotation frame by frame. */
static int run_wave_behavior(const wave_exports* api) {
  char path[64];
  snprintf(path, sizeof path, "/tmp/avatar2_sample_wave_%d.behavior", (int)getpid());
  FILE* file = fopen(path, "wb");
  if (file == NULL) return 1;
  const size_t written = fwrite(kWaveBehavior, 1, sizeof kWaveBehavior - 1, file);
  fclose(file);
  if (written != sizeof kWaveBehavior - 1) return 1;
  char uri[80];
  snprintf(uri, sizeof uri, "file://%s", path);
  /* A behaviour file is named by its URI without the extension. */
  char name[80];
  snprintf(name, sizeof name, "%.*s", (int)(strlen(uri) - strlen(".behavior")), uri);

  int failures = 0;
  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  create.features = kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Animation |
                    kyxAvatar2EntityFeatures_BehaviorSystem | kyxAvatar2EntityFeature_LoadDefaultModel |
                    kyxAvatar2EntityFeature_DefaultAnimationPackages;
  kyxAvatar2EntityId entity = 0;
  failures += avatar2_host_expect("create a default avatar entity", api->create(&create, &entity),
                                  kyxAvatar2Result_Success);
  const kyxAvatar2EntityLoadSettings settings = api->defaultLoadSettings();
  kyxAvatar2RequestId request = 0;
  failures += avatar2_host_expect("load the wave behaviour file", api->loadUri(entity, uri, &settings, &request),
                                  kyxAvatar2Result_Success);
  kyxAvatar2LoadRequestInfo state;
  memset(&state, 0, sizeof state);
  for (int frame = 0; frame < kMaxLoadFrames && state.state < kLoadSucceeded; ++frame) {
    run_frame(api, 1.0f / 60.0f);
    api->requestInfo(request, &state);
  }
  printf("  %-52s %d\n", "load request state", (int)state.state);
  failures += avatar2_host_expect("make it the main behaviour", api->setMainBehavior(entity, name),
                                  kyxAvatar2Result_Success);

  kyxAvatar2Pose pose;
  memset(&pose, 0, sizeof pose);
  uint32_t version = 0;
  /* The default model arrives on its own request: wait for its nodes. */
  int32_t wrist = -1;
  for (int frame = 0; frame < kMaxLoadFrames && wrist < 0; ++frame) {
    run_frame(api, 1.0f / 60.0f);
    if (api->getPose(entity, &pose, &version) == kyxAvatar2Result_Success)
      wrist = find_node(api, entity, &pose, "RightHandWrist_jnt");
  }
  if (wrist < 0) {
    printf("  the right wrist is not among the entity's nodes\n");
    ++failures;
  }
  for (int frame = 0; wrist >= 0 && frame < kWaveFrames; ++frame) {
    run_frame(api, 0.25f);
    if (api->getPose(entity, &pose, &version) != kyxAvatar2Result_Success || (uint32_t)wrist >= pose.nodeCount) break;
    const kyxAvatar2Quatf rotation = pose.localTransforms[wrist].orientation;
    printf("    frame %d: right wrist rotation (%.3f, %.3f, %.3f, %.3f)\n", frame, rotation.x, rotation.y, rotation.z,
           rotation.w);
  }

  failures += avatar2_host_expect("destroy the avatar entity", api->destroy(entity), kyxAvatar2Result_Success);
  remove(path);
  return failures;
}

int run_avatar2_behavior(void* library_handle) {
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Prototype_Behavior_GetBehaviorsListSize);
  HOST_LOOKUP(kyxAvatar2Prototype_Behavior_GetBehaviorsList);
  HOST_LOOKUP(kyxAvatar2Behavior_SetBehaviorSystemEnabled);
  HOST_LOOKUP(kyxAvatar2Behavior_SetMainBehavior);
  HOST_LOOKUP(kyxAvatar2Behavior_SetOutputPose);
  HOST_LOOKUP(kyxAvatar2_RunTask);
  HOST_LOOKUP(kyxAvatar2Entity_DefaultLoadSettings);
  HOST_LOOKUP(kyxAvatar2Entity_LoadUri);
  HOST_LOOKUP(kyxAvatar2Asset_GetLoadRequestInfo);
  HOST_LOOKUP(kyxAvatar2Entity_GetPose);
  HOST_LOOKUP(kyxAvatar2Entity_GetNodeName);
  HOST_LOOKUP(kyxAvatar2Asset_ResourceReadyToRender);
  if (!kyxAvatar2_RunTask_ || !kyxAvatar2Entity_DefaultLoadSettings_ || !kyxAvatar2Entity_LoadUri_ ||
      !kyxAvatar2Asset_GetLoadRequestInfo_ || !kyxAvatar2Entity_GetPose_ || !kyxAvatar2Entity_GetNodeName_ ||
      !kyxAvatar2Asset_ResourceReadyToRender_)
    return 1;
  if (!kyxAvatar2_Initialize_ || !kyxAvatar2_Update_ || !kyxAvatar2_Shutdown_ || !kyxAvatar2Entity_Create_ ||
      !kyxAvatar2Entity_Destroy_ || !kyxAvatar2Prototype_Behavior_GetBehaviorsListSize_ ||
      !kyxAvatar2Prototype_Behavior_GetBehaviorsList_ || !kyxAvatar2Behavior_SetBehaviorSystemEnabled_ ||
      !kyxAvatar2Behavior_SetMainBehavior_ || !kyxAvatar2Behavior_SetOutputPose_)
    return 1;

  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  info.flags = kyxAvatar2InitializeFlags_BehaviorSystem;
  info.logLevel = 6;
  info.logCallback = avatar2_host_print_log;
  pending_resources pending;
  memset(&pending, 0, sizeof pending);
  info.resourceCallback = remember_loaded;
  info.resourceContext = &pending;
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) return 1;

  int failures = 0;
  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  create.features = kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_BehaviorSystem;
  kyxAvatar2EntityId entity = 0;
  failures += avatar2_host_expect("create a behaviour entity", kyxAvatar2Entity_Create_(&create, &entity),
                                  kyxAvatar2Result_Success);

  uint32_t count = 0;
  failures +=
      avatar2_host_expect("count its behaviours", kyxAvatar2Prototype_Behavior_GetBehaviorsListSize_(entity, &count),
                          kyxAvatar2Result_Success);
  const char* names[kMaxListed];
  if (count <= kMaxListed) {
    failures += avatar2_host_expect("list them", kyxAvatar2Prototype_Behavior_GetBehaviorsList_(entity, count, names),
                                    kyxAvatar2Result_Success);
    for (uint32_t i = 0; i < count; ++i) printf("    behaviour %u: %s\n", i, names[i]);
  }

  failures += avatar2_host_expect("enable the behaviour system",
                                  kyxAvatar2Behavior_SetBehaviorSystemEnabled_(entity, true), kyxAvatar2Result_Success);
  /* Until the default package has loaded the name is unknown: the result says so. */
  printf("  %-52s %d\n", "main behaviour kyxAvatar2/default_root",
         (int)kyxAvatar2Behavior_SetMainBehavior_(entity, "kyxAvatar2/default_root"));
  printf("  %-52s %d\n", "output pose \"pose\" in slot 0", (int)kyxAvatar2Behavior_SetOutputPose_(entity, 1, "pose"));
  for (int frame = 0; frame < kFrames; ++frame)
    failures += avatar2_host_expect("run a frame", kyxAvatar2_Update_(1.0f / 60.0f), kyxAvatar2Result_Success);

  failures += avatar2_host_expect("destroy the entity", kyxAvatar2Entity_Destroy_(entity), kyxAvatar2Result_Success);

  const wave_exports wave = {kyxAvatar2_Update_,
                             kyxAvatar2_RunTask_,
                             kyxAvatar2Entity_Create_,
                             kyxAvatar2Entity_Destroy_,
                             kyxAvatar2Entity_DefaultLoadSettings_,
                             kyxAvatar2Entity_LoadUri_,
                             kyxAvatar2Asset_GetLoadRequestInfo_,
                             kyxAvatar2Entity_GetPose_,
                             kyxAvatar2Entity_GetNodeName_,
                             kyxAvatar2Behavior_SetMainBehavior_,
                             kyxAvatar2Asset_ResourceReadyToRender_,
                             &pending};
  failures += run_wave_behavior(&wave);
  failures += avatar2_host_expect("shut down", kyxAvatar2_Shutdown_(), kyxAvatar2Result_Success);
  return failures;
}
