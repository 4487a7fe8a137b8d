/* Drives libkyxbody's body API: one context with body tracking and lip sync in the
   avatar runtime's coordinate system (3: metres, x and z mirrored). It feeds a second
   of a user standing still (headset and two controllers at 90 Hz) and prints the head,
   the wrists and the hand states of the last V3 pose, then speaks the generated test
   phrase into lip sync and prints the strongest viseme of every 100 ms. */
#include <stdio.h>
#include <stdlib.h>

#include "host.h"
#include "kyx_body.h"
#include "built_paths.h"

typedef kyxBodyStatus (*kyxBody_InitBodyOptions_fn)(kyxBodyOptions*);
typedef kyxBodyStatus (*kyxBody_CreateContext_fn)(kyxBodyHandle*, const kyxBodyOptions*);
typedef kyxBodyStatus (*kyxBody_DestroyContext_fn)(kyxBodyHandle);
typedef kyxBodyStatus (*kyxBody_FeedInput_fn)(kyxBodyHandle, int32_t, const void*, uint64_t);
typedef kyxBodyStatus (*kyxBody_GetPoseV3_fn)(kyxBodyHandle, kyxBodyPoseV3*);
typedef kyxBodyStatus (*kyxBody_FeedAudio_fn)(kyxBodyHandle, int32_t, const void*, uint64_t);
typedef kyxBodyStatus (*kyxBody_GetVisemes_fn)(kyxBodyHandle, float*, uint64_t*, float*);
typedef const char* const* (*kyxBody_GetVisemeNames_fn)(uint64_t*);
typedef const char* (*kyxBody_GetStatusDescription_fn)(kyxBodyStatus);

enum { kSampleRate = 48000, kBlock = kSampleRate / 10 };

static kyxBodyTransform transform_at(float x, float y, float z, float qx, float qy, float qz, float qw) {
  kyxBodyTransform t = {{x, y, z}, {qx, qy, qz, qw}, {1.0f, 1.0f, 1.0f}};
  return t;
}

static void print_joint(const char* name, const kyxBodyPoseJoint* joint) {
  printf("  %-11s (%6.3f, %6.3f, %6.3f) m\n", name, joint->transform.position[0], joint->transform.position[1],
         joint->transform.position[2]);
}

/* The test phrase the lip-sync generator writes: mono float samples at 48 kHz. */
static float* read_speech(size_t* count) {
  FILE* file = fopen(HOST_LIPSYNC_SPEECH, "rb");
  if (!file) return NULL;
  fseek(file, 0, SEEK_END);
  const long bytes = ftell(file);
  fseek(file, 0, SEEK_SET);
  float* samples = bytes > 0 ? malloc((size_t)bytes) : NULL;
  *count = samples ? fread(samples, sizeof(float), (size_t)bytes / sizeof(float), file) : 0;
  fclose(file);
  return samples;
}

int run_body(void* library_handle) {
  HOST_LOOKUP(kyxBody_InitBodyOptions);
  HOST_LOOKUP(kyxBody_CreateContext);
  HOST_LOOKUP(kyxBody_DestroyContext);
  HOST_LOOKUP(kyxBody_FeedInput);
  HOST_LOOKUP(kyxBody_GetPoseV3);
  HOST_LOOKUP(kyxBody_FeedAudio);
  HOST_LOOKUP(kyxBody_GetVisemes);
  HOST_LOOKUP(kyxBody_GetVisemeNames);
  HOST_LOOKUP(kyxBody_GetStatusDescription);
  if (!kyxBody_InitBodyOptions_ || !kyxBody_CreateContext_ || !kyxBody_DestroyContext_ || !kyxBody_FeedInput_ ||
      !kyxBody_GetPoseV3_ || !kyxBody_FeedAudio_ || !kyxBody_GetVisemes_ || !kyxBody_GetVisemeNames_ ||
      !kyxBody_GetStatusDescription_)
    return 1;

  kyxBodyOptions options;
  options.configPath = NULL;
  kyxBody_InitBodyOptions_(&options);
  options.lipSyncType = 1;
  options.bodyTrackingType = 1;
  options.coordinateSystem = kyxBodyCoordinateSystem_HalfTurnY;
  options.sampleRate = kSampleRate;
  options.bufferSize = kBlock;
  kyxBodyHandle handle = 0;
  host_expect_console(kHostBodySolverLines);
  kyxBodyStatus status = kyxBody_CreateContext_(&handle, &options);
  if (status != 0) {
    printf("  CreateContext failed: %s\n", kyxBody_GetStatusDescription_(status));
    return 1;
  }

  /* A user standing at ease, facing -z: the headset upright at 1.72 m, the controllers
     in the hands hanging at the sides. */
  kyxBodyThreePointInput input = {0};
  input.head = transform_at(0.0f, 1.72f, -0.11f, 0.0f, 0.0f, 0.0f, 1.0f);
  input.headValid = 1;
  input.leftController = transform_at(-0.35f, 0.782f, -0.025f, 0.504f, 0.383f, 0.616f, -0.469f);
  input.rightController = transform_at(0.35f, 0.782f, -0.025f, -0.504f, 0.383f, 0.616f, 0.469f);
  input.leftState.active = input.rightState.active = 1;
  kyxBodyPoseV3 pose;
  for (int frame = 0; frame < 90 && status == 0; ++frame) {
    status = kyxBody_FeedInput_(handle, kyxBodyInputKind_ThreePoint, &input, sizeof input);
    if (status == 0) status = kyxBody_GetPoseV3_(handle, &pose);
  }
  if (status != 0) {
    printf("  tracking failed: %s\n", kyxBody_GetStatusDescription_(status));
    kyxBody_DestroyContext_(handle);
    return 1;
  }
  printf("body API pose after 90 frames (valid %d):\n", pose.poseValid);
  print_joint("head", &pose.joints[7]);
  print_joint("left wrist", &pose.joints[19]);
  print_joint("right wrist", &pose.joints[45]);
  printf("  hand states: left %d, right %d\n", pose.leftHandState, pose.rightHandState);

  size_t count = 0;
  float* speech = read_speech(&count);
  if (!speech) {
    printf("  no test phrase at %s\n", HOST_LIPSYNC_SPEECH);
  } else {
    const char* const* names = kyxBody_GetVisemeNames_(NULL);
    printf("visemes per 100 ms:");
    for (size_t at = 0; at + kBlock <= count && status == 0; at += kBlock) {
      float weights[15];
      uint64_t capacity = 15;
      float laughter = 0.0f;
      status = kyxBody_FeedAudio_(handle, kyxLipSyncAudioDataType_F32_Mono, speech + at, kBlock);
      if (status == 0) status = kyxBody_GetVisemes_(handle, weights, &capacity, &laughter);
      int strongest = 0;
      for (int v = 1; v < 15; ++v)
        if (weights[v] > weights[strongest]) strongest = v;
      printf(" %s", names[strongest]);
    }
    printf("\n");
    free(speech);
  }
  kyxBody_DestroyContext_(handle);
  return status == 0 ? 0 : 1;
}
