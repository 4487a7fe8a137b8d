/* Drives the animation exports of libkyxavatar2 on the default avatar: reads its
   hierarchy's joint count, sets and reads a mood, waits for the default model (the
   pose's nodes are the model's), plays "wave" on a clip layer at weight 1 while printing
   the right wrist over a few frames, makes a state layer from a JSON state machine held
   here, and destroys its layers. */
#include <stdio.h>
#include <string.h>

#include "avatar2_behavior_avatar.h"
#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"

/* Runs one entity through a chain of steps in which each step starts only if all earlier ones
   succeeded. Loading is asynchronous, so the run keeps advancing frames and polling, first for the
   mood and then for the wrist node, before it touches any layer. The wrist index found while
   waiting is what the later pose reads use. Clean-up stands outside the chain and relies on
   handles that are zero until their object exists, so it also runs after a failure. */
typedef kyxAvatar2Result (*kyxAvatar2Animation_GetHierarchyId_fn)(kyxAvatar2EntityId, kyxAvatar2ResourceId*);
typedef kyxAvatar2Result (*kyxAvatar2Asset_GetAnimHierarchy_fn)(kyxAvatar2ResourceId,
                                                                 kyxAvatar2AnimationHierarchyAsset*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_SetMood_fn)(kyxAvatar2EntityId, int32_t);
typedef kyxAvatar2Result (*kyxAvatar2Animation_GetMood_fn)(kyxAvatar2EntityId, int32_t*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_ClipLayerCreate_fn)(kyxAvatar2EntityId, int32_t,
                                                                    kyxAvatar2AnimationLayerHandle*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_ClipLayerSetClipByName_fn)(kyxAvatar2AnimationLayerHandle, const char*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_SetLayerWeight_fn)(kyxAvatar2AnimationLayerHandle, float);
typedef kyxAvatar2Result (*kyxAvatar2Animation_DestroyLayer_fn)(kyxAvatar2AnimationLayerHandle);
typedef kyxAvatar2Result (*kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson_fn)(const char*,
                                                                                          kyxAvatar2ResourceId*);
typedef kyxAvatar2Result (*kyxAvatar2Animation_CreateStateLayer_fn)(kyxAvatar2EntityId, kyxAvatar2ResourceId, int32_t,
                                                                     int32_t, kyxAvatar2AnimationLayerHandle*);

/* kMaxFrames limits each of the two waits separately; at 1/60 s per frame, 600 frames are ten
   seconds of animation time. kWaveFrames is how many wrist positions are printed. */
enum { kMaxFrames = 600, kWaveFrames = 4 };

/* One state, "wave", playing the clip of that name. */
static const char kWaveMachine[] =
    "{\"initialState\": \"wave\", \"states\": [{\"name\": \"wave\", \"tree\": {\"type\": \"clip\", \"animName\": "
    "\"wave\"}}]}";

/* Advances everything by 1/60 s. The constant 0 lets a frame stand in the same failure chains as
   the checked calls. */
static int run_frame(const avatar2_frames* frames) {
  avatar2_run_frame(frames, 1.0f / 60.0f);
  return 0;
}

/* Returns 0 when every step gave the expected result. From the creation of the entity on, failed
   is carried to the end instead of returning early, so that the entity and the runtime are still
   taken down. */
int run_avatar2_animation(void* library_handle) {
  if (avatar2_host_begin(library_handle)) return 1;
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2_RunTask);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Entity_GetPose);
  HOST_LOOKUP(kyxAvatar2Animation_GetHierarchyId);
  HOST_LOOKUP(kyxAvatar2Asset_GetAnimHierarchy);
  HOST_LOOKUP(kyxAvatar2Animation_SetMood);
  HOST_LOOKUP(kyxAvatar2Animation_GetMood);
  HOST_LOOKUP(kyxAvatar2Animation_ClipLayerCreate);
  HOST_LOOKUP(kyxAvatar2Animation_ClipLayerSetClipByName);
  HOST_LOOKUP(kyxAvatar2Animation_SetLayerWeight);
  HOST_LOOKUP(kyxAvatar2Animation_DestroyLayer);
  HOST_LOOKUP(kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson);
  HOST_LOOKUP(kyxAvatar2Animation_CreateStateLayer);
  HOST_LOOKUP(kyxAvatar2Asset_ResourceReadyToRender);
  HOST_LOOKUP(kyxAvatar2Entity_GetNodeName);
  if (!kyxAvatar2Asset_ResourceReadyToRender_ || !kyxAvatar2Entity_GetNodeName_) return 1;
  if (!kyxAvatar2_Initialize_ || !kyxAvatar2_Update_ || !kyxAvatar2_Shutdown_ || !kyxAvatar2_RunTask_ ||
      !kyxAvatar2Entity_Create_ || !kyxAvatar2Entity_Destroy_ || !kyxAvatar2Entity_GetPose_ ||
      !kyxAvatar2Animation_GetHierarchyId_ || !kyxAvatar2Asset_GetAnimHierarchy_ || !kyxAvatar2Animation_SetMood_ ||
      !kyxAvatar2Animation_GetMood_ || !kyxAvatar2Animation_ClipLayerCreate_ ||
      !kyxAvatar2Animation_ClipLayerSetClipByName_ || !kyxAvatar2Animation_SetLayerWeight_ ||
      !kyxAvatar2Animation_DestroyLayer_ || !kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson_ ||
      !kyxAvatar2Animation_CreateStateLayer_) {
    return 1;
  }
  /* The host hands each loaded resource back as ready to render after the frame. */
  pending_resources pending;
  /* Cleared before start-up because the runtime receives its address as the callback context. It
     lives on this function's stack, which lasts until after the shutdown call below. */
  memset(&pending, 0, sizeof pending);
  /* Bundles what a frame needs, in the member order of avatar2_frames. It shares pending with the
     resource callback: the callback notes loaded resources there and the frame helper finds them. */
  const avatar2_frames frames = {kyxAvatar2_Update_, kyxAvatar2_RunTask_, kyxAvatar2Asset_ResourceReadyToRender_,
                                 kyxAvatar2Entity_GetNodeName_, &pending};
  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  info.resourceCallback = avatar2_remember_loaded;
  info.resourceContext = &pending;
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) {
    printf("  start-up failed\n");
    return 1;
  }
  kyxAvatar2EntityCreateInfo create;
  /* Fields that are not set below must read as zero, not as leftover stack contents. */
  memset(&create, 0, sizeof create);
  /* The pose is the model's nodes: the entity loads the default model, and its render
     state brings the animated node transforms. */
  create.features = kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LegacyFaceBehaviors |
                    kyxAvatar2EntityFeature_DefaultAnimationPackages | kyxAvatar2EntityFeature_LoadDefaultModel |
                    kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices;
  /* Zero means that no entity exists; the clean-up at the end tests for it. */
  kyxAvatar2EntityId entity = 0;
  int failed = kyxAvatar2Entity_Create_(&create, &entity) != kyxAvatar2Result_Success;

  /* The default packages arrive over a few frames; the mood layer comes with them. */
  int32_t mood = -1;
  int frame = 0;
  /* The mood is asked for before each frame, so no frame runs once it answers. Running out of
     frames does not set failed here; the mood calls further down then decide. */
  for (; !failed && frame < kMaxFrames && kyxAvatar2Animation_GetMood_(entity, &mood) != kyxAvatar2Result_Success;
       ++frame)
    failed = run_frame(&frames);
  /* The default model arrives on its own request: wait for the wrist among its nodes. */
  kyxAvatar2Pose pose;
  uint32_t version = 0;
  int32_t wrist = -1;
  /* frame starts again at 0, so the model gets a full 600 frames of its own however long the
     packages took. The node is searched for only after a successful pose read, since pose is not
     filled before that. */
  for (frame = 0; !failed && frame < kMaxFrames && wrist < 0; ++frame) {
    failed = run_frame(&frames);
    if (kyxAvatar2Entity_GetPose_(entity, &pose, &version) == kyxAvatar2Result_Success)
      wrist = avatar2_find_node(&frames, entity, &pose, "RightHandWrist_jnt");
  }
  /* Every later step indexes the pose with wrist, so a node that was never found stops the chain
     here. */
  if (!failed && wrist < 0) {
    printf("  the default model did not load within %d frames\n", kMaxFrames);
    failed = 1;
  }
  kyxAvatar2ResourceId hierarchyId = 0;
  kyxAvatar2AnimationHierarchyAsset hierarchy;
  memset(&hierarchy, 0, sizeof hierarchy);
  /* The order matters: the first call fills hierarchyId, which the second one takes as input. The
     || skips the second call if the first fails. */
  failed = failed || kyxAvatar2Animation_GetHierarchyId_(entity, &hierarchyId) != kyxAvatar2Result_Success ||
           kyxAvatar2Asset_GetAnimHierarchy_(hierarchyId, &hierarchy) != kyxAvatar2Result_Success;
  if (!failed) printf("  the default avatar's hierarchy \"%s\" has %d joints\n", hierarchy.name, (int)hierarchy.jointCount);

  /* The helper gives nonzero when the result is not the expected one. Because failed stands first
     in the ||, the runtime call inside the arguments is not made after an earlier failure. */
  failed = failed || avatar2_host_expect("kyxAvatar2Animation_SetMood(3)", kyxAvatar2Animation_SetMood_(entity, 3),
                                         kyxAvatar2Result_Success, NULL);
  failed = failed || kyxAvatar2Animation_GetMood_(entity, &mood) != kyxAvatar2Result_Success;
  if (!failed) printf("  the mood reads back as %d\n", (int)mood);

  /* Stays zero unless the layer is created, which is how the clean-up knows whether there is
     something to destroy. */
  kyxAvatar2AnimationLayerHandle wave = 0;
  failed = failed || avatar2_host_expect("kyxAvatar2Animation_ClipLayerCreate", kyxAvatar2Animation_ClipLayerCreate_(entity, 100, &wave),
                                         kyxAvatar2Result_Success, NULL);
  failed = failed || avatar2_host_expect("kyxAvatar2Animation_ClipLayerSetClipByName(\"wave\")",
                                         kyxAvatar2Animation_ClipLayerSetClipByName_(wave, "wave"),
                                         kyxAvatar2Result_Success, NULL);
  /* The weight is raised only after the clip has been set, so the layer already has something to
     play when it takes effect. */
  failed = failed || kyxAvatar2Animation_SetLayerWeight_(wave, 1.0f) != kyxAvatar2Result_Success;
  for (int step = 0; !failed && step < kWaveFrames; ++step) {
    /* The frame runs first and the pose is read again after it, so each line shows the new
       position. The bounds and pointer tests come last because they look at the pose that this
       read filled. The cast would turn a negative index into a huge one, for example -1 into
       4294967295, which the bounds test refuses. */
    failed = run_frame(&frames) ||
             kyxAvatar2Entity_GetPose_(entity, &pose, &version) != kyxAvatar2Result_Success ||
             (uint32_t)wrist >= pose.nodeCount || pose.objectTransforms == NULL;
    if (failed) printf("  frame %d: the entity's pose could not be read\n", step);
    if (!failed) {
      const kyxAvatar2Vector3f at = pose.objectTransforms[wrist].position;
      printf("    frame %d: right wrist at (%.3f, %.3f, %.3f) m\n", step, at.x, at.y, at.z);
    }
  }

  kyxAvatar2ResourceId machine = 0;
  kyxAvatar2AnimationLayerHandle state = 0;
  /* The definition becomes a resource first, and the layer is then created from its id. The name
     in the JSON is the clip that was played directly above. */
  failed = failed || avatar2_host_expect("kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson",
                                         kyxAvatar2Animation_LoadAnimStateMachineDefinitionFromJson_(kWaveMachine, &machine),
                                         kyxAvatar2Result_Success, NULL);
  failed = failed || avatar2_host_expect("kyxAvatar2Animation_CreateStateLayer",
                                         kyxAvatar2Animation_CreateStateLayer_(entity, machine, 101, 0, &state),
                                         kyxAvatar2Result_Success, NULL);
  /* One frame runs while the clip layer and the state layer both exist, before they are taken
     away. */
  failed = failed || run_frame(&frames);
  /* From here on |= replaces ||, so each clean-up call is made even when an earlier step failed,
     and its own failure is still recorded. */
  if (wave != 0)
    failed |= avatar2_host_expect("kyxAvatar2Animation_DestroyLayer(wave)", kyxAvatar2Animation_DestroyLayer_(wave),
                                  kyxAvatar2Result_Success, NULL);
  if (state != 0)
    failed |= avatar2_host_expect("kyxAvatar2Animation_DestroyLayer(state)", kyxAvatar2Animation_DestroyLayer_(state),
                                  kyxAvatar2Result_Success, NULL);
  /* The handle is not reset after the first destroy, so the same value can be passed again on
     purpose. NotFound is the passing result here; a second Success would count as a failure. */
  if (wave != 0)
    failed |= avatar2_host_expect("kyxAvatar2Animation_DestroyLayer(wave) again", kyxAvatar2Animation_DestroyLayer_(wave),
                                  kyxAvatar2Result_NotFound, "the layer is already gone");
  /* The entity goes after its layers and before the runtime that holds it. */
  if (entity != 0) failed |= kyxAvatar2Entity_Destroy_(entity) != kyxAvatar2Result_Success;
  failed |= kyxAvatar2_Shutdown_() != kyxAvatar2Result_Success;
  return failed;
}
