/* The first-generation runtime's avatars: an expressive avatar with body, hands and base
 * from the default specification, its referenced assets loaded, 90 frames of head, hand
 * and viseme input, what it shows printed, and its recorded packet written, read back and
 * played into a second avatar. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "avatar1_host.h"
#include "host.h"
#include "kyxAvatar.h"

/* Runs one avatar from start-up to shutdown through function pointers looked up in the loaded
   library. Everything the runtime answers arrives by polling: the specification and the loaded
   assets come out of one message queue, and every popped message has to be freed. The
   specification belongs to its message, so that message stays alive until both avatars have been
   created from it. Recording is opened before the frame loop and closed after it, which turns the
   animated input into the packet that poses the second avatar. Log lines also surface while
   messages are popped, so the polling loops drive the printed log as well. */
typedef void (*kyxAvatar_Initialize_fn)(const char*);
typedef void (*kyxAvatar_Shutdown_fn)(void);
typedef AvatarMessage* (*kyxAvatarMessage_Pop_fn)(void);
typedef const AvatarAssetLoaded* (*kyxAvatarMessage_GetAssetLoaded_fn)(const AvatarMessage*);
typedef const AvatarSpecificationMessageRecord* (*kyxAvatarMessage_GetAvatarSpecification_fn)(const AvatarMessage*);
typedef void (*kyxAvatarMessage_Free_fn)(AvatarMessage*);
typedef void (*kyxAvatarAsset_BeginLoading_fn)(uint64_t);
typedef AvatarSpecificationRequest* (*kyxAvatarSpecificationRequest_Create_fn)(uint64_t);
typedef void (*kyxAvatarSpecificationRequest_Destroy_fn)(AvatarSpecificationRequest*);
typedef void (*kyxAvatarSpecificationRequest_SetExpressiveFlag_fn)(AvatarSpecificationRequest*, bool);
typedef void (*kyxAvatar_RequestAvatarSpecificationFromSpecRequest_fn)(const AvatarSpecificationRequest*);
typedef Avatar* (*kyxAvatar_Create_fn)(const AvatarSpecification*, uint32_t);
typedef void (*kyxAvatar_Destroy_fn)(Avatar*);
typedef uint32_t (*kyxAvatar_GetReferencedAssetCount_fn)(const Avatar*);
typedef uint64_t (*kyxAvatar_GetReferencedAsset_fn)(const Avatar*, uint32_t);
typedef void (*kyxAvatar_UpdateWorldTransform_fn)(Avatar*, AvatarTransform);
typedef void (*kyxAvatar_SetVisemes_fn)(Avatar*, const AvatarVisemes*);
typedef void (*kyxAvatar_UpdatePoseFromPacket_fn)(Avatar*, const AvatarPacket*, float);
typedef void (*kyxAvatarPose_UpdateBody_fn)(Avatar*, AvatarTransform);
typedef void (*kyxAvatarPose_UpdateHands_fn)(Avatar*, HandInput, HandInput);
typedef void (*kyxAvatarPose_Finalize_fn)(Avatar*, float);
typedef const AvatarBodyComponentRecord* (*kyxAvatarPose_GetBodyComponent_fn)(const Avatar*);
typedef uint32_t (*kyxAvatarComponent_Count_fn)(const Avatar*);
typedef const AvatarComponentRecord* (*kyxAvatarComponent_Get_fn)(const Avatar*, uint32_t);
typedef AvatarRenderPartType (*kyxAvatarRenderPart_GetType_fn)(const AvatarRenderPart*);
typedef uint64_t (*kyxAvatarSkinnedMeshRender_GetDirtyJoints_fn)(const AvatarRenderPart*);
typedef const BlendShapeParams* (*kyxAvatarSkinnedMeshRender_GetBlendShapeParams_fn)(const AvatarRenderPart*);
typedef void (*kyxAvatarPacket_BeginRecording_fn)(Avatar*);
typedef AvatarPacket* (*kyxAvatarPacket_EndRecording_fn)(Avatar*);
typedef uint32_t (*kyxAvatarPacket_GetSize_fn)(const AvatarPacket*);
typedef float (*kyxAvatarPacket_GetDurationSeconds_fn)(const AvatarPacket*);
typedef bool (*kyxAvatarPacket_Write_fn)(const AvatarPacket*, uint32_t, uint8_t*);
typedef AvatarPacket* (*kyxAvatarPacket_Read_fn)(uint32_t, const uint8_t*);
typedef void (*kyxAvatarPacket_Free_fn)(AvatarPacket*);

/* The whole pause goes into the nanosecond field, which must stay below 1,000,000,000, so ms has
   to be under 1000. The callers pass 1, which gives 1,000,000 ns. A signal can end the sleep
   early; that does no harm here, because the callers poll in a loop. */
static void pause_ms(long ms) {
  struct timespec pause = {0, ms * 1000000L};
  nanosleep(&pause, NULL);
}

/* Places a point without turning or scaling it: the rotation is the identity quaternion with w
   last, and the scale is 1 on each axis. */
static AvatarTransform transform_at(float x, float y, float z) {
  AvatarTransform t = {{x, y, z}, {0, 0, 0, 1}, {1, 1, 1}};
  return t;
}

/* Up from 0 to 1 and back down over t in 0..1. */
static float wave(float t) { return t < 0.5f ? 2 * t : 2 - 2 * t; }

/* Returns 0 when the run passed and 1 otherwise. After start-up, a missing specification ends the
   run early; later failures are gathered in failed and missing, so the clean-up at the end still
   runs. */
int run_avatar1_avatars(void* library_handle) {
  /* Each lookup leaves a pointer named after the export with an underscore added, typed by the
     matching _fn typedef. A new export therefore needs both its typedef and its lookup line. */
  HOST_LOOKUP(kyxAvatar_Initialize);
  HOST_LOOKUP(kyxAvatar_Shutdown);
  HOST_LOOKUP(kyxAvatar_SetLoggingLevel);
  HOST_LOOKUP(kyxAvatar_RegisterLoggingCallback);
  HOST_LOOKUP(kyxAvatarMessage_Pop);
  HOST_LOOKUP(kyxAvatarMessage_GetAssetLoaded);
  HOST_LOOKUP(kyxAvatarMessage_GetAvatarSpecification);
  HOST_LOOKUP(kyxAvatarMessage_Free);
  HOST_LOOKUP(kyxAvatarAsset_BeginLoading);
  HOST_LOOKUP(kyxAvatarSpecificationRequest_Create);
  HOST_LOOKUP(kyxAvatarSpecificationRequest_Destroy);
  HOST_LOOKUP(kyxAvatarSpecificationRequest_SetExpressiveFlag);
  HOST_LOOKUP(kyxAvatar_RequestAvatarSpecificationFromSpecRequest);
  HOST_LOOKUP(kyxAvatar_Create);
  HOST_LOOKUP(kyxAvatar_Destroy);
  HOST_LOOKUP(kyxAvatar_GetReferencedAssetCount);
  HOST_LOOKUP(kyxAvatar_GetReferencedAsset);
  HOST_LOOKUP(kyxAvatar_UpdateWorldTransform);
  HOST_LOOKUP(kyxAvatar_SetVisemes);
  HOST_LOOKUP(kyxAvatar_UpdatePoseFromPacket);
  HOST_LOOKUP(kyxAvatarPose_UpdateBody);
  HOST_LOOKUP(kyxAvatarPose_UpdateHands);
  HOST_LOOKUP(kyxAvatarPose_Finalize);
  HOST_LOOKUP(kyxAvatarPose_GetBodyComponent);
  HOST_LOOKUP(kyxAvatarComponent_Count);
  HOST_LOOKUP(kyxAvatarComponent_Get);
  HOST_LOOKUP(kyxAvatarRenderPart_GetType);
  HOST_LOOKUP(kyxAvatarSkinnedMeshRender_GetDirtyJoints);
  HOST_LOOKUP(kyxAvatarSkinnedMeshRender_GetBlendShapeParams);
  HOST_LOOKUP(kyxAvatarPacket_BeginRecording);
  HOST_LOOKUP(kyxAvatarPacket_EndRecording);
  HOST_LOOKUP(kyxAvatarPacket_GetSize);
  HOST_LOOKUP(kyxAvatarPacket_GetDurationSeconds);
  HOST_LOOKUP(kyxAvatarPacket_Write);
  HOST_LOOKUP(kyxAvatarPacket_Read);
  HOST_LOOKUP(kyxAvatarPacket_Free);
  /* Nothing has been started yet, so returning here needs no shutdown. */
  if (!kyxAvatar_SetLoggingLevel_ || !kyxAvatar_RegisterLoggingCallback_) return 1;
  if (!kyxAvatar_Initialize_ || !kyxAvatar_Create_ || !kyxAvatarPacket_Read_ || !kyxAvatarPose_Finalize_ ||
      !kyxAvatarSkinnedMeshRender_GetBlendShapeParams_ || !kyxAvatar_UpdatePoseFromPacket_) {
    return 1;
  }

  kyxAvatar_Initialize_("sample-host");
  kyxAvatar_SetLoggingLevel_(kAvatar1HostLogWarn);
  kyxAvatar_RegisterLoggingCallback_(avatar1_host_print_log);
  /* The built-in poses load first; the specification request queues behind them. A
     request for user 0 without a JSON text answers the default specification at once; the
     runtime reads the empty text as the user's reply and logs that it is not JSON. */
  printf("  the default specification, requested for user 0 without a JSON text"
         " (the runtime logs a \"JSON Error\" for the empty reply):\n");
  /* The request is only a carrier for the user id and the expressive flag. The flag must be set
     before the request is sent, and the object is destroyed right after sending; the answer comes
     later as a message. */
  AvatarSpecificationRequest* request = kyxAvatarSpecificationRequest_Create_(0);
  kyxAvatarSpecificationRequest_SetExpressiveFlag_(request, true);
  kyxAvatar_RequestAvatarSpecificationFromSpecRequest_(request);
  kyxAvatarSpecificationRequest_Destroy_(request);

  AvatarMessage* specification_message = NULL;
  /* One deadline covers both waits below, so time spent on the specification is taken from the
     assets' share. time() counts whole seconds, so the real limit lies between 19 and 20 seconds. */
  const time_t deadline = time(NULL) + 20;
  while (!specification_message && time(NULL) < deadline) {
    /* One message is handled per turn. An empty queue sleeps for a millisecond instead of
       spinning, and a message of another kind is freed and dropped. */
    AvatarMessage* message = kyxAvatarMessage_Pop_();
    if (!message) {
      pause_ms(1);
    } else if (kyxAvatarMessage_GetAvatarSpecification_(message)) {
      /* This message is kept, not freed, because the specification pointer taken from it below is
         still used for the second avatar near the end. */
      specification_message = message;
    } else {
      kyxAvatarMessage_Free_(message);
    }
  }
  if (!specification_message) {
    printf("  no specification arrived\n");
    kyxAvatar_Shutdown_();
    return 1;
  }
  const AvatarSpecification* specification = kyxAvatarMessage_GetAvatarSpecification_(specification_message)->avatarSpec;
  /* Both avatars are created with the same capability bits, so the replaying avatar has the same
     parts to pose as the recorded one. */
  const uint32_t capabilities = AvatarCapability_Body | AvatarCapability_Hands | AvatarCapability_Base |
                                AvatarCapability_Expressive;
  Avatar* avatar = kyxAvatar_Create_(specification, capabilities);

  const uint32_t referenced = kyxAvatar_GetReferencedAssetCount_(avatar);
  /* Loading is only started here. The results come back through the message queue, which the next
     loop drains. */
  for (uint32_t i = 0; i < referenced; ++i) kyxAvatarAsset_BeginLoading_(kyxAvatar_GetReferencedAsset_(avatar, i));
  /* loaded counts answers, including those that carry no asset; missing counts just the latter.
     With 5 referenced assets and one null answer, the line below prints 5 loaded and 1 missing. */
  uint32_t loaded = 0, missing = 0;
  while (loaded < referenced && time(NULL) < deadline) {
    AvatarMessage* message = kyxAvatarMessage_Pop_();
    if (!message) {
      pause_ms(1);
      continue;
    }
    const AvatarAssetLoaded* asset = kyxAvatarMessage_GetAssetLoaded_(message);
    if (asset) {
      ++loaded;
      if (!asset->asset) ++missing;
    }
    /* The asset record was obtained from the message, so the message is freed only after the
       record has been examined. */
    kyxAvatarMessage_Free_(message);
  }
  printf("  avatar: %u referenced assets, %u loaded, %u missing\n", referenced, loaded, missing);

  kyxAvatar_UpdateWorldTransform_(avatar, transform_at(0, 0, 0));
  /* Recording must be open before the first pose is finalized. The 90 steps of 1/90 s that follow
     add up to one second of input. */
  kyxAvatarPacket_BeginRecording_(avatar);
  /* Room for 16 floats is added behind the structure, so values[0] to values[15] can be written.
     The block is reused for every frame and freed after the loop. */
  AvatarVisemes* visemes = malloc(sizeof(AvatarVisemes) + 16 * sizeof(float));
  visemes->count = 16;
  for (int frame = 0; frame < 90; ++frame) {
    /* t runs from 0 to 89/90, about 0.989, and never reaches 1. */
    const float t = (float)frame / 90.0f;
    /* The head swings out and back once. At frame 0 it is at (0, 1.7, 0); at frame 45 t is 0.5 and
       wave gives 1, so it is at (0.2, 1.7, -0.1), the farthest point. */
    kyxAvatarPose_UpdateBody_(avatar, transform_at(0.2f * wave(t), 1.7f, -0.1f * wave(t)));
    /* The hands stay in place and only one input of each grows with t: the sixth member of the
       left and the seventh of the right. The initializers are positional, so they depend on the
       member order of HandInput. */
    HandInput left = {transform_at(-0.25f, 1.2f, -0.3f), 0, 0, 0, 0, t, 0, true};
    HandInput right = {transform_at(0.25f, 1.2f, -0.3f), 1, 0, 0, 0, 0, t, true};
    kyxAvatarPose_UpdateHands_(avatar, left, right);
    /* One viseme at a time is held at 0.8 for six frames. Frames 0 to 5 give index 1 and frames 84
       to 89 give index 15, so each index from 1 to 15 has one turn and index 0 stays at zero. */
    for (uint32_t v = 0; v < 16; ++v) visemes->values[v] = v == 1 + (uint32_t)(frame / 6) % 15 ? 0.8f : 0.0f;
    kyxAvatar_SetVisemes_(avatar, visemes);
    /* Finalizing comes after the body, hands and visemes of the frame are set, and moves the pose
       on by one step. */
    kyxAvatarPose_Finalize_(avatar, 1.0f / 90.0f);
    /* The queue is emptied every frame so that messages do not pile up and log lines appear close
       to the frame that caused them. */
    AvatarMessage* message;
    while ((message = kyxAvatarMessage_Pop_())) kyxAvatarMessage_Free_(message);
  }
  free(visemes);

  const uint32_t components = kyxAvatarComponent_Count_(avatar);
  for (uint32_t i = 0; i < components; ++i) {
    const AvatarComponentRecord* component = kyxAvatarComponent_Get_(avatar, i);
    printf("  component %s: %u render parts (types", component->name, component->renderPartCount);
    for (uint32_t p = 0; p < component->renderPartCount; ++p)
      printf(" %u", (unsigned)kyxAvatarRenderPart_GetType_(component->renderParts[p]));
    printf(")\n");
  }
  const AvatarBodyComponentRecord* body = kyxAvatarPose_GetBodyComponent_(avatar);
  int failed = 0;
  /* The count is tested first because renderParts[0] is read next. A body without render parts
     counts as a failure. */
  if (body && body->componentRecord->renderPartCount > 0) {
    AvatarRenderPart* part = body->componentRecord->renderParts[0];
    const BlendShapeParams* weights = kyxAvatarSkinnedMeshRender_GetBlendShapeParams_(part);
    /* The face blinks at random moments of its own (a generator seeded from the system's
       random device), so the weights differ from run to run: the host checks their range. */
    int in_range = 1;
    /* The flag can only go from 1 to 0, so one bad weight is enough, and a NaN fails both
       comparisons. An empty list would leave it at 1, but the count test below rejects that. */
    for (uint32_t w = 0; w < weights->count; ++w) in_range &= weights->weights[w] >= 0.0f && weights->weights[w] <= 1.0f;
    printf("  body: dirty joints 0x%llx, %u face weights, %s (the face blinks at random, so they change from run"
           " to run)\n",
           (unsigned long long)kyxAvatarSkinnedMeshRender_GetDirtyJoints_(part), weights->count,
           in_range ? "each in [0, 1]" : "some outside [0, 1]");
    if (weights->count != 29 || !in_range) failed = 1;
  } else {
    failed = 1;
  }

  /* The recording has to be closed first: that call hands over the packet whose size, bytes and
     duration are read below. */
  AvatarPacket* packet = kyxAvatarPacket_EndRecording_(avatar);
  const uint32_t size = kyxAvatarPacket_GetSize_(packet);
  uint8_t* bytes = malloc(size);
  /* Reading is tried only if writing succeeded; otherwise read stays NULL and the branch below
     reports the failure. */
  AvatarPacket* read = kyxAvatarPacket_Write_(packet, size, bytes) ? kyxAvatarPacket_Read_(size, bytes) : NULL;
  Avatar* replay = kyxAvatar_Create_(specification, capabilities);
  if (read) {
    /* Half of the duration falls near the middle frame, whose head input was (0.2, 1.7, -0.1).
       That is the position to compare the printed one with. */
    const float half = kyxAvatarPacket_GetDurationSeconds_(read) / 2;
    kyxAvatar_UpdatePoseFromPacket_(replay, read, half);
    /* The packet supplies the pose in place of the body and hand calls, and is followed by the
       same finalize step before the head is read. */
    kyxAvatarPose_Finalize_(replay, 1.0f / 90.0f);
    const AvatarBodyComponentRecord* replayed = kyxAvatarPose_GetBodyComponent_(replay);
    /* Its size follows the blinks it recorded. */
    printf("  packet: %.3f s recorded, written and read back; played at %.3f s: head at (%.3f, %.3f, %.3f)\n",
           kyxAvatarPacket_GetDurationSeconds_(packet), half, replayed->headTransform.position[0],
           replayed->headTransform.position[1], replayed->headTransform.position[2]);
  } else {
    printf("  the written packet did not read back\n");
    failed = 1;
  }
  free(bytes);
  kyxAvatarPacket_Free_(read);
  kyxAvatarPacket_Free_(packet);
  /* Both avatars go before the specification message they were created from, and the runtime is
     shut down last. */
  kyxAvatar_Destroy_(replay);
  kyxAvatar_Destroy_(avatar);
  kyxAvatarMessage_Free_(specification_message);
  kyxAvatar_Shutdown_();
  return failed || missing > 0;
}
