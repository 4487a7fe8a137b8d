/* Drives the behaviour system of libkyxavatar2: starts it, creates an entity that runs
   behaviours with the default packages, waits for the default behaviour package, lists
   the loaded behaviours, makes the default root behaviour the main one with its "pose"
   output, runs a few frames and prints what each step gave.
   Then it writes a behaviour file that blends the default "wave" clip over the rest
   pose by a sine, loads it into an entity of the default avatar, makes it the main
   behaviour and prints the right wrist's rotation over a few frames; and one whose
   "appPose" node hands the pose to a function of this host (avatar2_app_pose.c). */
#include <stdio.h>
#include <string.h>

#include "avatar2_behavior_avatar.h"
#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"

typedef kyxAvatar2Result (*kyxAvatar2Prototype_Behavior_GetBehaviorsListSize_fn)(kyxAvatar2EntityId, uint32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Prototype_Behavior_GetBehaviorsList_fn)(kyxAvatar2EntityId, uint32_t,
                                                                             const char**);
typedef kyxAvatar2Result (*kyxAvatar2Behavior_SetBehaviorSystemEnabled_fn)(kyxAvatar2EntityId, bool);
typedef kyxAvatar2Result (*kyxAvatar2Behavior_SetOutputPose_fn)(kyxAvatar2EntityId, int32_t, const char*);

enum { kMaxListed = 16, kFrames = 3, kWaveFrames = 5 };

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

/* The root behaviour of the default behaviour package. */
static const char kDefaultRoot[] = "kyxAvatar2/default_root";

/* 1 when the entity's loaded behaviours include the named one. */
static int lists_behavior(kyxAvatar2Prototype_Behavior_GetBehaviorsListSize_fn list_size,
                          kyxAvatar2Prototype_Behavior_GetBehaviorsList_fn list, kyxAvatar2EntityId entity,
                          const char* name) {
  uint32_t count = 0;
  const char* names[kMaxListed];
  if (list_size(entity, &count) != kyxAvatar2Result_Success || count > kMaxListed ||
      list(entity, count, names) != kyxAvatar2Result_Success)
    return 0;
  for (uint32_t i = 0; i < count; ++i)
    if (strcmp(names[i], name) == 0) return 1;
  return 0;
}

/* Loads the wave behaviour into an entity of the default avatar and prints the right
   wrist's rotation frame by frame. */
static int run_wave_behavior(const avatar2_behavior_exports* api) {
  avatar2_behavior_avatar avatar;
  int failures = avatar2_start_behavior_avatar(api, kWaveBehavior, "wave", "RightHandWrist_jnt", &avatar);
  for (int frame = 0; frame < kWaveFrames; ++frame) {
    const kyxAvatar2Transform* wrist = avatar2_behavior_avatar_frame(api, &avatar, 0.25f);
    if (wrist == NULL) break;
    const kyxAvatar2Quatf rotation = wrist->orientation;
    printf("    frame %d: right wrist rotation (%.3f, %.3f, %.3f, %.3f)\n", frame, rotation.x, rotation.y, rotation.z,
           rotation.w);
  }
  return failures + avatar2_stop_behavior_avatar(api, &avatar);
}

int run_avatar2_behavior(void* library_handle) {
  if (avatar2_host_begin(library_handle)) return 1;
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
  pending_resources pending;
  memset(&pending, 0, sizeof pending);
  info.resourceCallback = avatar2_remember_loaded;
  info.resourceContext = &pending;
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) return 1;

  int failures = 0;
  kyxAvatar2EntityCreateInfo create;
  memset(&create, 0, sizeof create);
  create.features = kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_BehaviorSystem |
                    kyxAvatar2EntityFeature_DefaultAnimationPackages;
  kyxAvatar2EntityId entity = 0;
  failures += avatar2_host_expect("create a behaviour entity with the default packages",
                                  kyxAvatar2Entity_Create_(&create, &entity), kyxAvatar2Result_Success, NULL);
  const avatar2_frames frames = {kyxAvatar2_Update_, kyxAvatar2_RunTask_, kyxAvatar2Asset_ResourceReadyToRender_,
                                 kyxAvatar2Entity_GetNodeName_, &pending};

  /* The default behaviour package loads over a few frames: the host takes the next steps
     once its root behaviour is among the loaded ones. */
  int frame = 0;
  int loaded = 0;
  for (; failures == 0 && frame < kAvatar2MaxLoadFrames && !loaded; ++frame) {
    avatar2_run_frame(&frames, 1.0f / 60.0f);
    loaded = lists_behavior(kyxAvatar2Prototype_Behavior_GetBehaviorsListSize_,
                            kyxAvatar2Prototype_Behavior_GetBehaviorsList_, entity, kDefaultRoot);
  }
  if (loaded) {
    printf("  the default behaviour package loaded after %d update(s)\n", frame);
  } else {
    printf("  the default behaviour package did not load within %d updates\n", frame);
    ++failures;
  }
  uint32_t count = 0;
  failures +=
      avatar2_host_expect("count its behaviours", kyxAvatar2Prototype_Behavior_GetBehaviorsListSize_(entity, &count),
                          kyxAvatar2Result_Success, NULL);
  const char* names[kMaxListed];
  if (count <= kMaxListed) {
    failures += avatar2_host_expect("list them", kyxAvatar2Prototype_Behavior_GetBehaviorsList_(entity, count, names),
                                    kyxAvatar2Result_Success, NULL);
    for (uint32_t i = 0; i < count; ++i) printf("    behaviour %u: %s\n", i, names[i]);
  }

  failures += avatar2_host_expect("enable the behaviour system",
                                  kyxAvatar2Behavior_SetBehaviorSystemEnabled_(entity, true), kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("main behaviour kyxAvatar2/default_root",
                                  kyxAvatar2Behavior_SetMainBehavior_(entity, kDefaultRoot), kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("output pose \"pose\" in slot 0", kyxAvatar2Behavior_SetOutputPose_(entity, 1, "pose"),
                                  kyxAvatar2Result_Success, NULL);
  for (frame = 0; frame < kFrames; ++frame)
    failures += avatar2_host_expect("run a frame", kyxAvatar2_Update_(1.0f / 60.0f), kyxAvatar2Result_Success, NULL);

  failures += avatar2_host_expect("destroy the entity", kyxAvatar2Entity_Destroy_(entity), kyxAvatar2Result_Success, NULL);

  const avatar2_behavior_exports wave = {frames,
                             kyxAvatar2Entity_Create_,
                             kyxAvatar2Entity_Destroy_,
                             kyxAvatar2Entity_DefaultLoadSettings_,
                             kyxAvatar2Entity_LoadUri_,
                             kyxAvatar2Asset_GetLoadRequestInfo_,
                             kyxAvatar2Entity_GetPose_,
                             kyxAvatar2Behavior_SetMainBehavior_};
  failures += run_wave_behavior(&wave);
  failures += avatar2_run_app_pose(&wave, library_handle);
  failures += avatar2_host_expect("shut down", kyxAvatar2_Shutdown_(), kyxAvatar2Result_Success, NULL);
  return failures;
}
