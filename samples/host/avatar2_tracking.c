/* Drives tracking input in libkyxavatar2: binds a host body-tracking record (a small
   skeleton and pose), a lip-sync record and a face record to a default-avatar entity,
   runs frames and prints whether the tracked pose is valid, a joint name, the pose
   view's root, the visemes and what kyxBody_Initialize answers. When libkyxbody.so is
   built the runtime finds it beside itself, and a body-tracking and a lip-sync provider
   run over it. */
#include <stdio.h>
#include <string.h>

#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Body.h"
#include "kyxAvatar2/kyxAvatar2_BodyLibrary.h"
#include "kyxAvatar2/kyxAvatar2_LipSync.h"
#include "kyxAvatar2/kyxAvatar2_Tracking.h"

/* Constant callbacks act as the tracking source: each fills a record with fixed values, and
   run_avatar2_tracking binds them to one entity through small context records. Frames are then
   run, and the getters read back what the runtime holds for that entity. If kyxBody_Initialize
   answers 0, a second pass swaps the body and lip-sync contexts for ones that providers fill in,
   and reads the same values again. Failures are gathered in one flag and do not end the run, so
   the entity and the runtime are still taken down at the end. */
typedef kyxAvatar2Result (*kyxAvatar2Tracking_SetBodyTrackingContext_fn)(kyxAvatar2EntityId,
                                                                          const kyxAvatar2TrackingDataContext*);
typedef kyxAvatar2Result (*kyxAvatar2Tracking_SetLipSyncContext_fn)(kyxAvatar2EntityId, const kyxAvatar2LipSyncContext*);
typedef kyxAvatar2Result (*kyxAvatar2Input_SetFacePoseProvider_fn)(kyxAvatar2EntityId, const kyxAvatar2FacePoseProvider*);
typedef kyxAvatar2Result (*kyxAvatar2Tracking_GetPoseValid_fn)(kyxAvatar2EntityId, bool*);
typedef kyxAvatar2Result (*kyxAvatar2Tracking_GetPose_fn)(kyxAvatar2EntityId, kyxAvatar2TrackingPoseView*);
typedef kyxAvatar2Result (*kyxAvatar2Tracking_GetNameAtIndex_fn)(kyxAvatar2EntityId, int32_t, char*, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2Tracking_GetVisemes_fn)(kyxAvatar2EntityId, int32_t, float*);
typedef kyxBodyStatus (*kyxBody_Initialize_fn)(void);
typedef kyxAvatar2Result (*kyxAvatar2Body_CreateProvider_fn)(kyxAvatar2BodyProviderCreateFlags,
                                                             kyxAvatar2BodyProviderHandle*);
typedef kyxAvatar2Result (*kyxAvatar2Body_InitializeDataContext_fn)(kyxAvatar2BodyProviderHandle,
                                                                    kyxAvatar2TrackingDataContext*);
typedef kyxAvatar2Result (*kyxAvatar2Body_SetInputTrackingContext_fn)(kyxAvatar2BodyProviderHandle,
                                                                      const kyxAvatar2InputTrackingContext*);
typedef kyxAvatar2Result (*kyxAvatar2Body_DestroyProvider_fn)(kyxAvatar2BodyProviderHandle);
typedef kyxAvatar2Result (*kyxAvatar2LipSync_CreateProvider_fn)(const kyxAvatar2LipSyncProviderConfig*,
                                                               kyxAvatar2LipSyncProviderHandle*);
typedef kyxAvatar2Result (*kyxAvatar2LipSync_SetViseme_fn)(kyxAvatar2LipSyncProviderHandle, uint32_t, uint32_t);
typedef kyxAvatar2Result (*kyxAvatar2LipSync_InitializeContext_fn)(kyxAvatar2LipSyncProviderHandle,
                                                                   kyxAvatar2LipSyncContext*);
typedef kyxAvatar2Result (*kyxAvatar2LipSync_DestroyProvider_fn)(kyxAvatar2LipSyncProviderHandle);

/* kJoints is the count host_state reports and the length of the type table in host_skeleton. The
   head is later read at index kJoints - 1, so it has to stay the last joint. Three frames of 1/60
   s make 50 ms per pass. */
enum { kJoints = 3, kFrames = 3 };

/* The rotation is a quaternion with w last, and the scale is one, not zero. */
static const kyxAvatar2Transform kIdentity = {{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};

/* A root, hips and a head, one above the other; the pose lifts the root to 0.9 m. */
static bool host_state(kyxAvatar2TrackingState* state, void* context) {
  (void)context;
  /* The version is a constant because the joints and their parents are the same on every call. */
  state->skeletonVersion = 1;
  state->jointCount = kJoints;
  return true;
}
static bool host_skeleton(kyxAvatar2TrackingSkeleton* skeleton, void* context) {
  static const int32_t types[kJoints] = {kyxAvatar2JointType_Root, kyxAvatar2JointType_Hips, kyxAvatar2JointType_Head};
  (void)context;
  /* Bounded by both counts, so a record with more joints than the type table never reads past its
     end. */
  for (uint32_t i = 0; i < skeleton->jointCount && i < kJoints; ++i) {
    skeleton->joints[i].jointType = types[i];
    /* Each joint hangs from the one before it: root 0 gets -1 (no parent), hips 1 get 0, head 2
       gets 1. This holds only for a single chain listed parent first; a branching skeleton would
       need a table of parents. */
    skeleton->joints[i].parentIndex = (int16_t)((int)i - 1);
    /* The rest pose carries no offsets at all; the heights come from host_pose alone. */
    skeleton->restPose.transforms[i] = kIdentity;
  }
  skeleton->restPose.state = 0;
  return true;
}
static bool host_pose(kyxAvatar2TrackingPose* pose, void* context) {
  (void)context;
  for (uint32_t i = 0; i < pose->jointCount; ++i) {
    pose->transforms[i] = kIdentity;
    /* Taken as offsets from the parent, these put the root at 0.9 m, the hips at 0.9 + 0.3 = 1.2 m
       and the head at 1.5 m. */
    pose->transforms[i].position.y = i == 0 ? 0.9f : 0.3f;
  }
  pose->state = 0;
  return true;
}
static bool host_visemes(kyxAvatar2Visemes* visemes, void* context) {
  (void)context;
  /* Clearing first leaves every weight but the one set below at zero, whatever the record held
     before. */
  memset(visemes, 0, sizeof *visemes);
  visemes->visemes[10] = 0.8f; /* "aa" */
  return true;
}
static bool host_face(kyxAvatar2FacePose* pose, void* context) {
  (void)context;
  /* One weight at a half is enough to give the provider something to deliver. No getter here reads
     the face back, so only the result of binding it is checked. */
  memset(pose, 0, sizeof *pose);
  pose->expressionWeights[0] = 0.5f;
  return true;
}
static bool host_input(kyxAvatar2InputTrackingState* state, void* context) {
  (void)context;
  memset(state, 0, sizeof *state);
  state->headsetActive = 1;
  state->controllerActive[0] = state->controllerActive[1] = 1;
  /* The cleared record holds an all-zero quaternion and zero scale, which is no usable transform,
     so the identity is written before the height. */
  state->headsetTransform = kIdentity;
  state->headsetTransform.position.y = 1.6f;
  /* The whole transforms are assigned before their positions; the other way round the identity
     would wipe the positions. The controllers end up 0.3 m to either side and 0.5 m below the
     headset, index 0 on the negative x side. */
  state->controllerTransforms[0] = state->controllerTransforms[1] = kIdentity;
  state->controllerTransforms[0].position.x = -0.3f;
  state->controllerTransforms[1].position.x = 0.3f;
  state->controllerTransforms[0].position.y = state->controllerTransforms[1].position.y = 1.1f;
  return true;
}

int run_avatar2_tracking(void* library_handle) {
  if (avatar2_host_begin(library_handle)) return 1;
  /* Each lookup declares a local pointer named after the export with a trailing underscore, and
     relies on the matching _fn type above. */
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Update);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Tracking_SetBodyTrackingContext);
  HOST_LOOKUP(kyxAvatar2Tracking_SetLipSyncContext);
  HOST_LOOKUP(kyxAvatar2Input_SetFacePoseProvider);
  HOST_LOOKUP(kyxAvatar2Tracking_GetPoseValid);
  HOST_LOOKUP(kyxAvatar2Tracking_GetPose);
  HOST_LOOKUP(kyxAvatar2Tracking_GetNameAtIndex);
  HOST_LOOKUP(kyxAvatar2Tracking_GetVisemes);
  HOST_LOOKUP(kyxBody_Initialize);
  HOST_LOOKUP(kyxAvatar2Body_CreateProvider);
  HOST_LOOKUP(kyxAvatar2Body_InitializeDataContext);
  HOST_LOOKUP(kyxAvatar2Body_SetInputTrackingContext);
  HOST_LOOKUP(kyxAvatar2Body_DestroyProvider);
  HOST_LOOKUP(kyxAvatar2LipSync_CreateProvider);
  HOST_LOOKUP(kyxAvatar2LipSync_SetViseme);
  HOST_LOOKUP(kyxAvatar2LipSync_InitializeContext);
  HOST_LOOKUP(kyxAvatar2LipSync_DestroyProvider);
  /* Tested only after all the lookups, so one run prints every missing export and not just the
     first. */
  if (!kyxAvatar2_Initialize_ || !kyxAvatar2_Update_ || !kyxAvatar2_Shutdown_ || !kyxAvatar2Entity_Create_ || !kyxAvatar2Entity_Destroy_ ||
      !kyxAvatar2Tracking_SetBodyTrackingContext_ || !kyxAvatar2Tracking_SetLipSyncContext_ ||
      !kyxAvatar2Input_SetFacePoseProvider_ || !kyxAvatar2Tracking_GetPoseValid_ || !kyxAvatar2Tracking_GetPose_ ||
      !kyxAvatar2Tracking_GetNameAtIndex_ || !kyxAvatar2Tracking_GetVisemes_ || !kyxBody_Initialize_ ||
      !kyxAvatar2Body_CreateProvider_ || !kyxAvatar2Body_InitializeDataContext_ ||
      !kyxAvatar2Body_SetInputTrackingContext_ || !kyxAvatar2Body_DestroyProvider_ ||
      !kyxAvatar2LipSync_CreateProvider_ || !kyxAvatar2LipSync_SetViseme_ || !kyxAvatar2LipSync_InitializeContext_ ||
      !kyxAvatar2LipSync_DestroyProvider_)
    return 1;

  const kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  /* No entity exists yet, so this failure can return directly; from here on the function runs
     through to the clean-up at its end. */
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) {
    printf("  start-up failed\n");
    return 1;
  }
  kyxAvatar2EntityCreateInfo create;
  /* Fields not set below are passed as zero and not as stack contents. */
  memset(&create, 0, sizeof create);
  create.features = kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LoadDefaultModel;
  kyxAvatar2EntityId entity = 0;
  /* Each comparison gives 0 or 1, and the later ones are ORed in, so the flag stays 1 once any of
     them has failed. */
  int failed = kyxAvatar2Entity_Create_(&create, &entity) != kyxAvatar2Result_Success;

  /* The leading NULL is the user pointer, which the callbacks ignore. The three records live until
     the function returns, after the shut-down, so they stay valid even if the runtime keeps
     pointers to them. */
  const kyxAvatar2TrackingDataContext body = {NULL, host_state, host_skeleton, host_pose};
  const kyxAvatar2LipSyncContext lip_sync = {NULL, host_visemes};
  const kyxAvatar2FacePoseProvider face = {NULL, host_face};
  failed |= kyxAvatar2Tracking_SetBodyTrackingContext_(entity, &body) != kyxAvatar2Result_Success;
  failed |= kyxAvatar2Tracking_SetLipSyncContext_(entity, &lip_sync) != kyxAvatar2Result_Success;
  failed |= kyxAvatar2Input_SetFacePoseProvider_(entity, &face) != kyxAvatar2Result_Success;
  /* The contexts must be bound before these frames, since the getters below report on what the
     frames took in. */
  for (int frame = 0; frame < kFrames; ++frame) kyxAvatar2_Update_(1.0f / 60.0f);

  bool valid = false;
  kyxAvatar2TrackingPoseView view;
  char name[32] = "";
  float visemes[15] = {0};
  failed |= kyxAvatar2Tracking_GetPoseValid_(entity, &valid) != kyxAvatar2Result_Success;
  failed |= kyxAvatar2Tracking_GetNameAtIndex_(entity, kyxAvatar2JointType_Head, name, sizeof name) !=
            kyxAvatar2Result_Success;
  /* The joint count is looked at only when the call succeeded. Comparing it with kJoints shows
     that the host's own skeleton is the one in use. */
  failed |= kyxAvatar2Tracking_GetPose_(entity, &view) != kyxAvatar2Result_Success || view.jointCount != kJoints;
  failed |= kyxAvatar2Tracking_GetVisemes_(entity, 15, visemes) != kyxAvatar2Result_Success;
  printf("  tracked pose valid: %s, head joint: \"%s\", root at y %.2f, head at y %.2f\n", valid ? "yes" : "no",
         name, view.jointCount ? view.characterTransforms[0].position.y : 0.0f,
         view.jointCount ? view.characterTransforms[kJoints - 1].position.y : 0.0f);
  /* Index 10 is the only weight host_visemes raises; index 0 is zero in its record. */
  printf("  visemes: SIL %.2f aa %.2f\n", visemes[0], visemes[10]);

  /* This status is printed but kept out of the failure flag, so a host without libkyxbody.so can
     still pass on the first part alone. */
  const kyxBodyStatus started = kyxBody_Initialize_();
  printf("  kyxBody_Initialize: %u%s\n", started,
         started == 0 ? " (success)" : started == 4 ? " (libkyxbody.so not built)" : "");
  if (started == 0) {
    kyxAvatar2BodyProviderHandle provider = NULL;
    kyxAvatar2TrackingDataContext tracked;
    const kyxAvatar2InputTrackingContext input = {NULL, host_input};
    /* The notice is flushed before the provider is created, so it appears ahead of the lines it
       announces. */
    host_expect_console(kHostBodySolverLines);
    failed |= kyxAvatar2Body_CreateProvider_(0, &provider) != kyxAvatar2Result_Success;
    /* Data now takes one more step: host_input supplies headset and controller poses to the
       provider, and the provider fills the tracking context that the entity is given. */
    failed |= kyxAvatar2Body_SetInputTrackingContext_(provider, &input) != kyxAvatar2Result_Success;
    failed |= kyxAvatar2Body_InitializeDataContext_(provider, &tracked) != kyxAvatar2Result_Success;
    kyxAvatar2LipSyncProviderHandle viseme_provider = NULL;
    const kyxAvatar2LipSyncProviderConfig config = {kyxAvatar2LipSyncMode_Original, 48000, 512};
    kyxAvatar2LipSyncContext spoken;
    failed |= kyxAvatar2LipSync_CreateProvider_(&config, &viseme_provider) != kyxAvatar2Result_Success;
    /* The viseme is set by hand, as no audio is fed to the provider here. It is the index the
       first pass used, so the two printed "aa" values can be compared. */
    failed |= kyxAvatar2LipSync_SetViseme_(viseme_provider, 10, 60) != kyxAvatar2Result_Success;
    failed |= kyxAvatar2LipSync_InitializeContext_(viseme_provider, &spoken) != kyxAvatar2Result_Success;
    /* Binding to the same entity puts the provider contexts in place of the host callbacks; the
       face provider from the first pass is left as it was. */
    failed |= kyxAvatar2Tracking_SetBodyTrackingContext_(entity, &tracked) != kyxAvatar2Result_Success;
    failed |= kyxAvatar2Tracking_SetLipSyncContext_(entity, &spoken) != kyxAvatar2Result_Success;
    for (int frame = 0; frame < kFrames; ++frame) kyxAvatar2_Update_(1.0f / 60.0f);
    kyxAvatar2Tracking_GetPoseValid_(entity, &valid);
    kyxAvatar2Tracking_GetPose_(entity, &view);
    kyxAvatar2Tracking_GetVisemes_(entity, 15, visemes);
    /* The joint count is printed and not compared with kJoints, because the skeleton is now the
       provider's and not the host's three joints. */
    printf("  body provider: pose valid %s, %u joints; lip-sync provider: aa %.2f\n", valid ? "yes" : "no",
           view.jointCount, visemes[10]);
    /* The body context comes off the entity before its provider is destroyed; in the other order
       the entity would still hold a context belonging to a destroyed provider. */
    kyxAvatar2Tracking_SetBodyTrackingContext_(entity, NULL);
    kyxAvatar2Body_DestroyProvider_(provider);
    kyxAvatar2LipSync_DestroyProvider_(viseme_provider);
  }
  /* The entity belongs to the runtime, so it goes before the runtime shuts down. */
  kyxAvatar2Entity_Destroy_(entity);
  kyxAvatar2_Shutdown_();
  return failed;
}
