/* The spatial-audio library: a voice of noise bursts circles the listener for four
 * seconds with early reflections and reverb, spatialised and mixed in block by block,
 * then the voice and the reverb run out; the result is written as a 16-bit stereo WAV
 * into the build's demo folder, and the levels of the two ears and their difference
 * are printed as the voice passes ahead, right, behind and left. Then a box is
 * uploaded as acoustic geometry with simplification, and a scene impulse-response set
 * is computed over two rooms joined by a door.
 * Then a voice in a shoebox room is heard with the geometric engine's reflection
 * model, without and then with a box between it and the listener; last, an impulse
 * in that room gives the reverberation time of the rendered tail, and the dynamic
 * room model estimates the room's extent from rays into it. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sys/stat.h>

#include "QuenbyXRAudio.h"
#include "built_paths.h"
#include "host.h"

static const double kPi = 3.14159265358979323846;

enum { kRate = 48000, kBlock = 256, kVoiceBlocks = 4 * kRate / kBlock, kMaxTailBlocks = 10 * kRate / kBlock };

typedef int32_t (*kyxAudio_CreateContext_fn)(kyxAudioFlatContext**, const kyxAudioFlatConfiguration*);
typedef void (*kyxAudio_DestroyContext_fn)(kyxAudioFlatContext*);
typedef int32_t (*kyxAudio_Enable_fn)(kyxAudioFlatContext*, int32_t, int32_t);
typedef const char* (*kyxAudio_GetVersion_fn)(int32_t*, int32_t*, int32_t*);
typedef int32_t (*kyxAudio_SetAudioSourcePos_fn)(kyxAudioFlatContext*, int32_t, float, float, float);
typedef int32_t (*kyxAudio_SetReflectionModel_fn)(kyxAudioFlatContext*, uint32_t);
typedef int32_t (*kyxAudio_SpatializeMonoSourceLR_fn)(kyxAudioFlatContext*, int32_t, uint32_t*, float*, float*,
                                                      const float*);
typedef int32_t (*kyxAudio_MixInSharedReverbLR_fn)(kyxAudioFlatContext*, uint32_t*, float*, float*);
typedef int (*UnityGetAudioEffectDefinitions_fn)(UnityAudioEffectDefinition***);
typedef int32_t (*kyxAudio_CreateAudioGeometry_fn)(kyxAudioFlatContext*, kyxAudioFlatGeometry**);
typedef int32_t (*kyxAudio_DestroyAudioGeometry_fn)(kyxAudioFlatGeometry*);
typedef int32_t (*kyxAudio_AudioGeometryUploadSimplifiedMeshArrays_fn)(
    kyxAudioFlatGeometry*, const void*, uint64_t, uint64_t, uint64_t, int32_t, const void*, uint64_t, uint64_t, int32_t,
    const kyxAudioMeshGroup*, uint64_t, const kyxAudioFlatSimplificationParameters*);
typedef int32_t (*kyxAudio_AudioGeometryGetSimplifiedMesh_fn)(kyxAudioFlatGeometry*, float*, uint32_t*, uint32_t*,
                                                              uint32_t*);
typedef int32_t (*kyxAudio_AudioGeometryUploadMeshArrays_fn)(kyxAudioFlatGeometry*, const void*, uint64_t, uint64_t,
                                                             uint64_t, int32_t, const void*, uint64_t, uint64_t,
                                                             int32_t, const kyxAudioMeshGroup*, uint64_t);
typedef int32_t (*kyxAudio_UpdateRoomModelBlockingNonRealTime_fn)(kyxAudioFlatContext*, float);
typedef int32_t (*kyxAudio_GetRoomDimensions_fn)(kyxAudioFlatContext*, float*, float*, float*);
typedef int32_t (*kyxAudio_CreateAudioMaterial_fn)(kyxAudioFlatContext*, kyxAudioMaterial*);
typedef int32_t (*kyxAudio_DestroyAudioMaterial_fn)(kyxAudioMaterial);
typedef int32_t (*kyxAudio_AudioMaterialSetFrequency_fn)(kyxAudioMaterial, int32_t, float, float);
typedef int32_t (*kyxAudio_CreateAudioSceneIR_fn)(kyxAudioFlatContext*, kyxAudioFlatSceneIR**);
typedef int32_t (*kyxAudio_DestroyAudioSceneIR_fn)(kyxAudioFlatSceneIR*);
typedef int32_t (*kyxAudio_AudioSceneIRCompute_fn)(kyxAudioFlatSceneIR*, const kyxAudioSceneIRParameters*);
typedef int32_t (*kyxAudio_AudioSceneIRGetStatus_fn)(kyxAudioFlatSceneIR*, uint32_t*);
typedef int32_t (*kyxAudio_AudioSceneIRGetPointCount_fn)(kyxAudioFlatSceneIR*, uint64_t*);

/* The circling voice: one turn in the four seconds, 2 m from the listener, ahead at
 * 0.5 s, to the right at 1.5 s, behind at 2.5 s and to the left at 3.5 s. */
static const double kQuarterSeconds[4] = {0.5, 1.5, 2.5, 3.5};
/* The blocks either side of a quarter point's block that its levels are measured over
 * (about 0.1 s each way). */
enum { kQuarterWindowBlocks = kRate / kBlock / 10 };

static double block_seconds(int block) { return (double)block * kBlock / kRate; }

static double circle_angle(int block) { return 2 * kPi * (block_seconds(block) - kQuarterSeconds[0]) / 4; }

/* The quarter point (0 to 3) whose window holds the block, or -1. */
static int quarter_point(int block) {
  for (int q = 0; q < 4; ++q) {
    const int centre = (int)lround(kQuarterSeconds[q] * kRate / kBlock);
    if (block >= centre - kQuarterWindowBlocks && block <= centre + kQuarterWindowBlocks) return q;
  }
  return -1;
}

/* The voice: bursts of white noise, 0.25 s long every 0.5 s, each centred on a multiple
 * of 0.5 s (so that one spans each quarter point), silence between them. The head's
 * shadow grows with frequency: broadband noise shows the level difference it makes
 * between the ears, where a low tone shows hardly any. The state is a 32-bit xorshift
 * generator's. */
static float noise_burst(int sample, uint32_t* state) {
  *state ^= *state << 13;
  *state ^= *state >> 17;
  *state ^= *state << 5;
  const double t = (double)sample / kRate;
  if (fmod(t + 0.125, 0.5) >= 0.25) return 0.0f;
  return (float)(*state / 4294967295.0 - 0.5);
}

static void put16(FILE* f, uint16_t v) {
  fputc(v & 0xff, f);
  fputc(v >> 8, f);
}

static void put32(FILE* f, uint32_t v) {
  put16(f, (uint16_t)(v & 0xffff));
  put16(f, (uint16_t)(v >> 16));
}

/* Interleaved stereo floats as a 16-bit PCM WAV file. */
static int write_wav(const char* path, const float* samples, size_t frames) {
  FILE* f = fopen(path, "wb");
  if (!f) return -1;
  const uint32_t bytes = (uint32_t)(frames * 4);
  fwrite("RIFF", 1, 4, f);
  put32(f, 36 + bytes);
  fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 1);
  put16(f, 2);
  put32(f, kRate);
  put32(f, kRate * 4);
  put16(f, 4);
  put16(f, 16);
  fwrite("data", 1, 4, f);
  put32(f, bytes);
  for (size_t i = 0; i < 2 * frames; ++i) {
    float s = samples[i];
    s = s > 1 ? 1 : s < -1 ? -1 : s;
    put16(f, (uint16_t)(int16_t)lrintf(s * 32767));
  }
  return fclose(f);
}

/* A two-metre box uploaded with simplification into a context of its own (kept on
 * the static box-room model). */
static int upload_box(void* library_handle, kyxAudioFlatContext* context) {
  HOST_LOOKUP(kyxAudio_CreateAudioGeometry);
  HOST_LOOKUP(kyxAudio_DestroyAudioGeometry);
  HOST_LOOKUP(kyxAudio_AudioGeometryUploadSimplifiedMeshArrays);
  HOST_LOOKUP(kyxAudio_AudioGeometryGetSimplifiedMesh);
  HOST_LOOKUP(kyxAudio_SetReflectionModel);
  if (!kyxAudio_CreateAudioGeometry_ || !kyxAudio_DestroyAudioGeometry_ ||
      !kyxAudio_AudioGeometryUploadSimplifiedMeshArrays_ || !kyxAudio_AudioGeometryGetSimplifiedMesh_ ||
      !kyxAudio_SetReflectionModel_)
    return 1;
  float vertices[8 * 3];
  for (int v = 0; v < 8; ++v) {
    vertices[3 * v] = ((v & 1) ^ ((v >> 1) & 1)) ? 1.0f : -1.0f;
    vertices[3 * v + 1] = (v & 2) ? 1.0f : -1.0f;
    vertices[3 * v + 2] = (v & 4) ? 1.0f : -1.0f;
  }
  const uint32_t indices[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  const kyxAudioMeshGroup group = {0, 12, 0, NULL};
  const kyxAudioFlatSimplificationParameters parameters = {40, 1, 1.0f, 0.1f, 60.0f, 0.1f, 0.5f, 0};
  kyxAudioFlatGeometry* geometry = NULL;
  kyxAudio_SetReflectionModel_(context, 0);
  if (kyxAudio_CreateAudioGeometry_(context, &geometry) != 0) return 1;
  const int32_t uploaded = kyxAudio_AudioGeometryUploadSimplifiedMeshArrays_(
      geometry, vertices, 0, 8, 0, KYX_AUDIO_SCALAR_FLOAT32, indices, 0, 36, KYX_AUDIO_SCALAR_UINT32, &group, 1,
      &parameters);
  uint32_t vertex_count = 0, triangle_count = 0;
  kyxAudio_AudioGeometryGetSimplifiedMesh_(geometry, NULL, &vertex_count, NULL, &triangle_count);
  printf("  simplified box: upload %d (0: success), %u vertices, %u triangles\n", (int)uploaded, (unsigned)vertex_count,
         (unsigned)triangle_count);
  kyxAudio_DestroyAudioGeometry_(geometry);
  return uploaded != 0;
}

/* The corners of the box lo..hi and its twelve triangles, appended. */
static void add_box(float* vertices, uint32_t* indices, int box, const float lo[3], const float hi[3]) {
  static const uint32_t kCorners[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                        1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  for (int v = 0; v < 8; ++v) {
    vertices[24 * box + 3 * v] = ((v & 1) ^ ((v >> 1) & 1)) ? hi[0] : lo[0];
    vertices[24 * box + 3 * v + 1] = (v & 2) ? hi[1] : lo[1];
    vertices[24 * box + 3 * v + 2] = (v & 4) ? hi[2] : lo[2];
  }
  for (int i = 0; i < 36; ++i) indices[36 * box + i] = 8 * (uint32_t)box + kCorners[i];
}

/* A new geometry holding the boxes (at most nine) of the material (null for the
 * default one), uploaded as one mesh; 0 on success. */
static int upload_boxes(void* library_handle, kyxAudioFlatContext* context, const float (*boxes)[6], int count,
                        kyxAudioMaterial material, kyxAudioFlatGeometry** geometry) {
  HOST_LOOKUP(kyxAudio_CreateAudioGeometry);
  HOST_LOOKUP(kyxAudio_AudioGeometryUploadMeshArrays);
  if (!kyxAudio_CreateAudioGeometry_ || !kyxAudio_AudioGeometryUploadMeshArrays_ || count > 9) return 1;
  float vertices[9 * 24];
  uint32_t indices[9 * 36];
  for (int b = 0; b < count; ++b) add_box(vertices, indices, b, boxes[b], boxes[b] + 3);
  const kyxAudioMeshGroup group = {0, (uint64_t)count * 12, 0, material};
  if (kyxAudio_CreateAudioGeometry_(context, geometry) != 0) return 1;
  return kyxAudio_AudioGeometryUploadMeshArrays_(*geometry, vertices, 0, (uint64_t)count * 8, 0,
                                                 KYX_AUDIO_SCALAR_FLOAT32, indices, 0, (uint64_t)count * 36,
                                                 KYX_AUDIO_SCALAR_UINT32, &group, 1) != 0;
}

/* Two rooms side by side, joined by a door in their shared wall, uploaded as one
 * geometry; a scene impulse-response set computed over them with the defaults. */
static int compute_two_rooms(void* library_handle, kyxAudioFlatContext* context) {
  HOST_LOOKUP(kyxAudio_DestroyAudioGeometry);
  HOST_LOOKUP(kyxAudio_CreateAudioSceneIR);
  HOST_LOOKUP(kyxAudio_DestroyAudioSceneIR);
  HOST_LOOKUP(kyxAudio_AudioSceneIRCompute);
  HOST_LOOKUP(kyxAudio_AudioSceneIRGetStatus);
  HOST_LOOKUP(kyxAudio_AudioSceneIRGetPointCount);
  if (!kyxAudio_DestroyAudioGeometry_ || !kyxAudio_CreateAudioSceneIR_ || !kyxAudio_DestroyAudioSceneIR_ ||
      !kyxAudio_AudioSceneIRCompute_ || !kyxAudio_AudioSceneIRGetStatus_ || !kyxAudio_AudioSceneIRGetPointCount_)
    return 1;
  static const float kBoxes[9][6] = {
      {-4.4f, -0.2f, -2.2f, 4.4f, 0, 2.2f},   {-4.4f, 3, -2.2f, 4.4f, 3.2f, 2.2f},  /* floor, ceiling */
      {-4.4f, 0, -2.2f, -4.2f, 3, 2.2f},      {4.2f, 0, -2.2f, 4.4f, 3, 2.2f},      /* end walls */
      {-4.2f, 0, -2.2f, 4.2f, 3, -2.0f},      {-4.2f, 0, 2.0f, 4.2f, 3, 2.2f},      /* side walls */
      {-0.1f, 0, -2.0f, 0.1f, 3, -0.5f},      {-0.1f, 0, 0.5f, 0.1f, 3, 2.0f},      /* shared wall */
      {-0.1f, 2, -0.5f, 0.1f, 3, 0.5f}};                                            /* over the door */
  kyxAudioFlatGeometry* geometry = NULL;
  kyxAudioFlatSceneIR* set = NULL;
  int failed = upload_boxes(library_handle, context, kBoxes, 9, NULL, &geometry);
  if (!failed) failed = kyxAudio_CreateAudioSceneIR_(context, &set) != 0;
  if (!failed) {
    const int32_t computed = kyxAudio_AudioSceneIRCompute_(set, NULL);
    uint32_t status = 0;
    uint64_t points = 0;
    kyxAudio_AudioSceneIRGetStatus_(set, &status);
    kyxAudio_AudioSceneIRGetPointCount_(set, &points);
    /* The status bits: 1 points placed, 2 acoustic data simulated. */
    printf("  two rooms: scene impulse responses computed %d (0: success), status %u%s, %llu points\n", (int)computed,
           (unsigned)status, status == 3 ? " (points placed and simulated)" : "", (unsigned long long)points);
    failed = computed != 0;
  }
  if (set) kyxAudio_DestroyAudioSceneIR_(set);
  if (geometry) kyxAudio_DestroyAudioGeometry_(geometry);
  return failed;
}

/* The mean level in decibels of a voice at (0, 0, -3) over the last ten of 40
 * blocks of a tone, with the engine's direct sound through whatever stands in the scene. */
static int voice_levels(void* library_handle, kyxAudioFlatContext* context, double levels[2]) {
  HOST_LOOKUP(kyxAudio_SetAudioSourcePos);
  HOST_LOOKUP(kyxAudio_SpatializeMonoSourceLR);
  if (!kyxAudio_SetAudioSourcePos_ || !kyxAudio_SpatializeMonoSourceLR_) return 1;
  float tone[kBlock], left[kBlock], right[kBlock];
  double energy[2] = {0, 0};
  int failed = kyxAudio_SetAudioSourcePos_(context, 0, 0, 0, -3) != 0;
  for (int block = 0; !failed && block < 40; ++block) {
    uint32_t status = 0;
    for (int i = 0; i < kBlock; ++i) tone[i] = 0.5f * (float)sin(2 * kPi * 440 * (block * kBlock + i) / kRate);
    failed = kyxAudio_SpatializeMonoSourceLR_(context, 0, &status, left, right, tone) != 0;
    if (block < 30) continue;
    for (int i = 0; i < kBlock; ++i) {
      energy[0] += (double)left[i] * left[i];
      energy[1] += (double)right[i] * right[i];
    }
  }
  for (int c = 0; c < 2; ++c) levels[c] = 10 * log10(energy[c] / (10.0 * kBlock) + 1e-12);
  return failed;
}

/* The shoebox: six slabs around the listener at the origin, 6 x 3 x 6 m inside. */
static const float kRoom[6][6] = {
    {-3.2f, -1.7f, -3.2f, 3.2f, -1.5f, 3.2f}, {-3.2f, 1.5f, -3.2f, 3.2f, 1.7f, 3.2f}, /* floor, ceiling */
    {-3.2f, -1.5f, -3.2f, -3, 1.5f, 3.2f},    {3, -1.5f, -3.2f, 3.2f, 1.5f, 3.2f},    /* left, right */
    {-3, -1.5f, -3.2f, 3, 1.5f, -3},          {-3, -1.5f, 3, 3, 1.5f, 3.2f}};         /* back, front */
static const double kRoomSize[3] = {6, 3, 6};

/* Schroeder's backward integral of the energies fitted from -5 to -25 dB: seconds
 * per 60 dB (0 when the tail does not fall that far). */
static double decay_time(const double* energy, size_t count, double seconds_per_sample) {
  double total = 0, remaining, sx = 0, sy = 0, sxx = 0, sxy = 0, n = 0;
  for (size_t i = 0; i < count; ++i) total += energy[i];
  remaining = total;
  for (size_t i = 0; i < count && total > 0; ++i) {
    /* The running remainder can round below 0 at the end. */
    const double level = 10 * log10(fmax(remaining, 0) / total + 1e-30), t = (double)i * seconds_per_sample;
    remaining -= energy[i];
    if (level > -5 || level < -25) continue;
    sx += t, sy += level, sxx += t * t, sxy += t * level, n += 1;
  }
  if (n < 2) return 0;
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  return slope < 0 ? -60 / slope : 0;
}

/* Eyring's reverberation time of the shoebox with walls absorbing alpha. */
static double eyring_time(double alpha) {
  const double v = kRoomSize[0] * kRoomSize[1] * kRoomSize[2];
  const double s = 2 * (kRoomSize[0] * kRoomSize[1] + kRoomSize[1] * kRoomSize[2] + kRoomSize[0] * kRoomSize[2]);
  return 0.161 * v / (-s * log(1 - alpha));
}

/* An impulse from a voice in the shoebox under reflection model 3 (walls absorbing
 * 0.3), spatialised and mixed with the shared reverb; the reverberation time of the
 * rendered tail (from 10 ms after the direct sound's peak) is printed beside
 * Eyring's. */
static int shoebox_impulse(void* library_handle) {
  HOST_LOOKUP(kyxAudio_CreateContext);
  HOST_LOOKUP(kyxAudio_DestroyContext);
  HOST_LOOKUP(kyxAudio_Enable);
  HOST_LOOKUP(kyxAudio_SetReflectionModel);
  HOST_LOOKUP(kyxAudio_SetAudioSourcePos);
  HOST_LOOKUP(kyxAudio_SpatializeMonoSourceLR);
  HOST_LOOKUP(kyxAudio_MixInSharedReverbLR);
  HOST_LOOKUP(kyxAudio_UpdateRoomModelBlockingNonRealTime);
  HOST_LOOKUP(kyxAudio_CreateAudioMaterial);
  HOST_LOOKUP(kyxAudio_DestroyAudioMaterial);
  HOST_LOOKUP(kyxAudio_AudioMaterialSetFrequency);
  HOST_LOOKUP(kyxAudio_DestroyAudioGeometry);
  if (!kyxAudio_CreateContext_ || !kyxAudio_DestroyContext_ || !kyxAudio_Enable_ || !kyxAudio_SetReflectionModel_ ||
      !kyxAudio_SetAudioSourcePos_ || !kyxAudio_SpatializeMonoSourceLR_ || !kyxAudio_MixInSharedReverbLR_ ||
      !kyxAudio_CreateAudioMaterial_ || !kyxAudio_DestroyAudioMaterial_ || !kyxAudio_AudioMaterialSetFrequency_ ||
      !kyxAudio_DestroyAudioGeometry_ || !kyxAudio_UpdateRoomModelBlockingNonRealTime_)
    return 1;
  enum { kWarmBlocks = 100, kTailBlocks = 3 * kRate / kBlock, kUpdateBlocks = 10 };
  const double alpha = 0.3;
  const kyxAudioFlatConfiguration configuration = {20, 1, kRate, kBlock, 0};
  kyxAudioFlatContext* context = NULL;
  if (kyxAudio_CreateContext_(&context, &configuration) != 0) return 1;
  kyxAudio_Enable_(context, KYX_AUDIO_FLAT_SWITCH_REFLECTIONS, 1);
  kyxAudio_Enable_(context, KYX_AUDIO_FLAT_SWITCH_REVERB, 1);
  kyxAudio_Enable_(context, KYX_AUDIO_FLAT_SWITCH_RAY_TRACED, 1); /* the room is traced */
  kyxAudioMaterial material = NULL;
  kyxAudioFlatGeometry* room = NULL;
  double* energy = calloc((size_t)kTailBlocks * kBlock, sizeof(double));
  int failed = energy == NULL || kyxAudio_SetReflectionModel_(context, 3) != 0;
  if (!failed) failed = kyxAudio_CreateAudioMaterial_(context, &material) != 0;
  if (!failed) failed = kyxAudio_AudioMaterialSetFrequency_(material, 0, 1000, (float)alpha) != 0;
  if (!failed) failed = upload_boxes(library_handle, context, kRoom, 6, material, &room);
  if (!failed) failed = kyxAudio_SetAudioSourcePos_(context, 0, 1, 0, -2) != 0;
  float input[kBlock], left[kBlock], right[kBlock];
  memset(input, 0, sizeof input);
  /* Silence first, so that the room is traced before the impulse starts; the room
   * model is updated every few blocks. */
  for (int block = 0; !failed && block < kWarmBlocks + kTailBlocks; ++block) {
    uint32_t status = 0, mix_status = 0;
    if (block % kUpdateBlocks == 0)
      failed = kyxAudio_UpdateRoomModelBlockingNonRealTime_(context, (float)kUpdateBlocks * kBlock / kRate) != 0;
    input[0] = block == kWarmBlocks ? 1.0f : 0.0f;
    failed = failed || kyxAudio_SpatializeMonoSourceLR_(context, 0, &status, left, right, input) != 0 ||
             kyxAudio_MixInSharedReverbLR_(context, &mix_status, left, right) != 0;
    if (block < kWarmBlocks) continue;
    for (int i = 0; i < kBlock; ++i)
      energy[(size_t)(block - kWarmBlocks) * kBlock + (size_t)i] = (double)left[i] * left[i] + (double)right[i] * right[i];
  }
  if (!failed) {
    /* The tail: from 10 ms after the direct sound's peak on. */
    size_t peak = 0;
    for (size_t i = 0; i < (size_t)kTailBlocks * kBlock; ++i)
      if (energy[i] > energy[peak]) peak = i;
    const size_t start = peak + kRate / 100;
    const double rendered = decay_time(energy + start, (size_t)kTailBlocks * kBlock - start, 1.0 / kRate);
    if (rendered > 0)
      printf("  impulse in the shoebox: reverberation time %.2f s from the tail, Eyring %.2f s\n", rendered,
             eyring_time(alpha));
    else
      printf("  impulse in the shoebox: the tail does not fall by 25 dB, Eyring %.2f s\n", eyring_time(alpha));
  }
  free(energy);
  if (room) kyxAudio_DestroyAudioGeometry_(room);
  if (material) kyxAudio_DestroyAudioMaterial_(material);
  kyxAudio_DestroyContext_(context);
  return failed;
}

/* A shoebox of six slabs around the listener and a voice 3 m ahead, heard under
 * reflection model 3; then a box occluder half-way, and the voice heard again. */
static int occluded_voice(void* library_handle) {
  HOST_LOOKUP(kyxAudio_CreateContext);
  HOST_LOOKUP(kyxAudio_DestroyContext);
  HOST_LOOKUP(kyxAudio_Enable);
  HOST_LOOKUP(kyxAudio_SetReflectionModel);
  HOST_LOOKUP(kyxAudio_DestroyAudioGeometry);
  if (!kyxAudio_CreateContext_ || !kyxAudio_DestroyContext_ || !kyxAudio_Enable_ || !kyxAudio_SetReflectionModel_ ||
      !kyxAudio_DestroyAudioGeometry_)
    return 1;
  static const float kOccluder[1][6] = {{-1, -1, -1.7f, 1, 1, -1.3f}}; /* half-way to the voice */
  const kyxAudioFlatConfiguration configuration = {20, 1, kRate, kBlock, 0};
  kyxAudioFlatContext* context = NULL;
  if (kyxAudio_CreateContext_(&context, &configuration) != 0) return 1;
  kyxAudio_Enable_(context, KYX_AUDIO_FLAT_SWITCH_REVERB, 1);
  int failed = kyxAudio_SetReflectionModel_(context, 3) != 0;
  kyxAudioFlatGeometry* room = NULL;
  kyxAudioFlatGeometry* occluder = NULL;
  double open[2] = {0, 0}, blocked[2] = {0, 0};
  if (!failed) failed = upload_boxes(library_handle, context, kRoom, 6, NULL, &room);
  if (!failed) failed = voice_levels(library_handle, context, open);
  if (!failed) failed = upload_boxes(library_handle, context, kOccluder, 1, NULL, &occluder);
  if (!failed) failed = voice_levels(library_handle, context, blocked);
  if (!failed)
    printf("  voice behind a box: open left %.1f dB, right %.1f dB; occluded left %.1f dB, right %.1f dB\n", open[0],
           open[1], blocked[0], blocked[1]);
  if (occluder) kyxAudio_DestroyAudioGeometry_(occluder);
  if (room) kyxAudio_DestroyAudioGeometry_(room);
  kyxAudio_DestroyContext_(context);
  return failed;
}

/* The shoebox under the dynamic room model: fifty blocking room updates of 0.1 s cast
 * the context's rays into it; the estimated room's extent is printed beside the
 * shoebox's. */
static int dynamic_room(void* library_handle) {
  HOST_LOOKUP(kyxAudio_CreateContext);
  HOST_LOOKUP(kyxAudio_DestroyContext);
  HOST_LOOKUP(kyxAudio_SetReflectionModel);
  HOST_LOOKUP(kyxAudio_UpdateRoomModelBlockingNonRealTime);
  HOST_LOOKUP(kyxAudio_GetRoomDimensions);
  HOST_LOOKUP(kyxAudio_DestroyAudioGeometry);
  if (!kyxAudio_CreateContext_ || !kyxAudio_DestroyContext_ || !kyxAudio_SetReflectionModel_ ||
      !kyxAudio_UpdateRoomModelBlockingNonRealTime_ || !kyxAudio_GetRoomDimensions_ || !kyxAudio_DestroyAudioGeometry_)
    return 1;
  const kyxAudioFlatConfiguration configuration = {20, 1, kRate, kBlock, 0};
  kyxAudioFlatContext* context = NULL;
  if (kyxAudio_CreateContext_(&context, &configuration) != 0) return 1;
  kyxAudioFlatGeometry* room = NULL;
  int failed = kyxAudio_SetReflectionModel_(context, 1) != 0;
  if (!failed) failed = upload_boxes(library_handle, context, kRoom, 6, NULL, &room);
  for (int step = 0; !failed && step < 50; ++step)
    failed = kyxAudio_UpdateRoomModelBlockingNonRealTime_(context, 0.1f) != 0;
  float extent[3], reflections[6], position[3];
  if (!failed) failed = kyxAudio_GetRoomDimensions_(context, extent, reflections, position) != 0;
  if (!failed)
    printf("  dynamic room: %.2f x %.2f x %.2f m estimated, the shoebox %.0f x %.0f x %.0f m\n", extent[0], extent[1],
           extent[2], kRoomSize[0], kRoomSize[1], kRoomSize[2]);
  if (room) kyxAudio_DestroyAudioGeometry_(room);
  kyxAudio_DestroyContext_(context);
  return failed;
}

int run_audio(void* library_handle) {
  HOST_LOOKUP(kyxAudio_CreateContext);
  HOST_LOOKUP(kyxAudio_DestroyContext);
  HOST_LOOKUP(kyxAudio_Enable);
  HOST_LOOKUP(kyxAudio_GetVersion);
  HOST_LOOKUP(kyxAudio_SetAudioSourcePos);
  HOST_LOOKUP(kyxAudio_SpatializeMonoSourceLR);
  HOST_LOOKUP(kyxAudio_MixInSharedReverbLR);
  HOST_LOOKUP(UnityGetAudioEffectDefinitions);
  if (!kyxAudio_CreateContext_ || !kyxAudio_DestroyContext_ || !kyxAudio_Enable_ || !kyxAudio_GetVersion_ ||
      !kyxAudio_SetAudioSourcePos_ || !kyxAudio_SpatializeMonoSourceLR_ || !kyxAudio_MixInSharedReverbLR_ ||
      !UnityGetAudioEffectDefinitions_)
    return 1;

  printf("audio: version %s\n", kyxAudio_GetVersion_(NULL, NULL, NULL));
  UnityAudioEffectDefinition** definitions = NULL;
  const int effects = UnityGetAudioEffectDefinitions_(&definitions);
  for (int i = 0; i < effects; ++i) printf("  effect: \"%s\"\n", definitions[i]->name);

  const kyxAudioFlatConfiguration configuration = {20, 1, kRate, kBlock, 0};
  kyxAudioFlatContext* context = NULL;
  if (kyxAudio_CreateContext_(&context, &configuration) != 0) return 1;
  kyxAudio_Enable_(context, KYX_AUDIO_FLAT_SWITCH_REFLECTIONS, 1);
  kyxAudio_Enable_(context, KYX_AUDIO_FLAT_SWITCH_REVERB, 1);

  const size_t capacity = (size_t)(kVoiceBlocks + 2 * kMaxTailBlocks) * kBlock;
  float* output = calloc(2 * capacity, sizeof(float));
  float voice[kBlock], left[kBlock], right[kBlock];
  double quarter_energy[4][2] = {{0}};
  uint32_t noise = 1;
  size_t frames = 0;
  int failed = output == NULL;
  int voice_done = 0, reverb_done = 0;
  for (int block = 0; !failed && block < kVoiceBlocks + 2 * kMaxTailBlocks && !reverb_done; ++block) {
    const int playing = block < kVoiceBlocks;
    uint32_t status = 0;
    if (playing) {
      kyxAudio_SetAudioSourcePos_(context, 0, (float)(2 * sin(circle_angle(block))), 0,
                                  (float)(-2 * cos(circle_angle(block))));
      for (int i = 0; i < kBlock; ++i) voice[i] = noise_burst(block * kBlock + i, &noise);
    }
    if (playing || !voice_done) {
      failed |= kyxAudio_SpatializeMonoSourceLR_(context, 0, &status, left, right, playing ? voice : NULL) != 0;
      if (!playing) voice_done = (status & 1) != 0;
    } else {
      memset(left, 0, sizeof left);
      memset(right, 0, sizeof right);
    }
    uint32_t mix_status = 0;
    failed |= kyxAudio_MixInSharedReverbLR_(context, &mix_status, left, right) != 0;
    if (!playing && voice_done) reverb_done = (mix_status & 1) || mix_status == 1;
    const int quarter = playing ? quarter_point(block) : -1;
    for (int i = 0; i < kBlock; ++i) {
      output[2 * (frames + (size_t)i)] = left[i];
      output[2 * (frames + (size_t)i) + 1] = right[i];
      if (quarter >= 0) {
        quarter_energy[quarter][0] += (double)left[i] * left[i];
        quarter_energy[quarter][1] += (double)right[i] * right[i];
      }
    }
    frames += kBlock;
  }
  /* Beside the avatar pictures, where the demo leaves what a person looks at or listens to. */
  mkdir(HOST_DEMO_DIR, 0755);
  char path[4096];
  snprintf(path, sizeof path, "%s/quenby_audio_circle.wav", HOST_DEMO_DIR);
  if (!failed) failed = write_wav(path, output, frames) != 0;
  if (!failed) {
    printf("  wrote %s (%.2f s, voice ended: %s, reverb ended: %s)\n", path, (double)frames / kRate,
           voice_done ? "yes" : "no", reverb_done ? "yes" : "no");
    /* Where the voice is at each quarter point, and the interaural level difference
     * (right minus left) the circle has to show there: near 0 ahead and behind, the
     * side's ear louder by far to the side. */
    static const char* const kWhere[4] = {"ahead", "to the right", "behind", "to the left"};
    static const int kSide[4] = {0, 1, 0, -1}; /* 1 right, -1 left */
    for (int q = 0; q < 4; ++q) {
      const double frames_heard = (double)(2 * kQuarterWindowBlocks + 1) * kBlock;
      const double level[2] = {10 * log10(quarter_energy[q][0] / frames_heard + 1e-12),
                               10 * log10(quarter_energy[q][1] / frames_heard + 1e-12)};
      const double difference = level[1] - level[0];
      printf("  voice %-12s at %.1f s: left %.1f dB, right %.1f dB, interaural level difference %+.1f dB\n",
             kWhere[q], kQuarterSeconds[q], level[0], level[1], difference);
      if (kSide[q] == 0 ? fabs(difference) > 3 : kSide[q] * difference < 6) {
        printf("  expected %s\n", kSide[q] == 0 ? "at most 3 dB either way" : "at least 6 dB toward that side");
        failed = 1;
      }
    }
  }
  free(output);
  if (!failed) failed = upload_box(library_handle, context);
  if (!failed) failed = compute_two_rooms(library_handle, context);
  kyxAudio_DestroyContext_(context);
  if (!failed) failed = occluded_voice(library_handle);
  if (!failed) failed = shoebox_impulse(library_handle);
  if (!failed) failed = dynamic_room(library_handle);
  return failed;
}
