/* The audio library's flat API: a room given as geometry.
 *
 * A 6 x 3 x 6 m box room is uploaded as acoustic geometry, one voice 2 m ahead of the
 * listener (at the origin facing -z). Geometry is heard only with the ray-traced switch
 * on, and a program that renders faster than real time steps the propagation itself
 * every few blocks. With the room a kilometre away (free field) a short burst leaves no
 * tail, and a wall between the voice and the listener takes most of its direct sound;
 * with the room around them the burst rings on. Prints each level; fails unless the
 * missing tail, the wall's shadow and the room's tail all show. */
#include <math.h>
#include <stdio.h>

#include "QuenbyXRAudio.h"

enum { kRate = 48000, kBlock = 256, kSettleBlocks = 100, kHeardBlocks = 150, kStepBlocks = 4 };

/* Boxes as their lowest and highest corner: the room's six slabs, and the wall. */
static const float kRoom[6][6] = {{-3.2f, -1.7f, -3.2f, 3.2f, -1.5f, 3.2f}, {-3.2f, 1.5f, -3.2f, 3.2f, 1.7f, 3.2f},
                                  {-3.2f, -1.5f, -3.2f, -3, 1.5f, 3.2f},    {3, -1.5f, -3.2f, 3.2f, 1.5f, 3.2f},
                                  {-3, -1.5f, -3.2f, 3, 1.5f, -3},          {-3, -1.5f, 3, 3, 1.5f, 3.2f}};
static const float kWall[1][6] = {{-2, -1.5f, -1.1f, 2, 1.5f, -0.9f}};

/* A new geometry holding the boxes (at most six), each as its eight corners and twelve triangles. */
static int add_boxes(kyxAudioFlatContext* context, const float (*boxes)[6], int count, kyxAudioFlatGeometry** geometry) {
  static const uint32_t kCorners[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                                        1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  float vertices[6 * 24];
  uint32_t indices[6 * 36];
  for (int b = 0; b < count; ++b) {
    for (int v = 0; v < 8; ++v) {
      const int high[3] = {(v ^ (v >> 1)) & 1, (v >> 1) & 1, (v >> 2) & 1}; /* which corner, per axis */
      for (int k = 0; k < 3; ++k) vertices[3 * (8 * b + v) + k] = boxes[b][k + 3 * high[k]];
    }
    for (int i = 0; i < 36; ++i) indices[36 * b + i] = 8 * (uint32_t)b + kCorners[i];
  }
  const kyxAudioMeshGroup group = {0, (uint64_t)count * 12, 0, NULL}; /* the default material */
  return kyxAudio_CreateAudioGeometry(context, geometry) != 0 ||
         kyxAudio_AudioGeometryUploadMeshArrays(*geometry, vertices, 0, (uint64_t)count * 8, 0,
                                                KYX_AUDIO_SCALAR_FLOAT32, indices, 0, (uint64_t)count * 36,
                                                KYX_AUDIO_SCALAR_UINT32, &group, 1) != 0;
}

/* Silence while the scene settles, then a 5 ms burst of noise; the levels (dB) of its
 * first 30 ms and of its tail from 80 ms on. The loop runs faster than real time, so it
 * steps the propagation itself every few blocks: the blocks' own updates would leave it dry. */
static int burst(kyxAudioFlatContext* context, double* direct_db, double* tail_db) {
  float input[kBlock], left[kBlock], right[kBlock];
  double direct = 0, tail = 0;
  uint32_t noise = 1;
  for (int block = 0; block < kSettleBlocks + kHeardBlocks; ++block) {
    if (block % kStepBlocks == 0 &&
        kyxAudio_UpdateRoomModelBlockingNonRealTime(context, (float)kStepBlocks * kBlock / kRate) != 0)
      return 1;
    for (int i = 0; i < kBlock; ++i) {
      const int t = (block - kSettleBlocks) * kBlock + i; /* samples since the burst began */
      noise = noise * 1664525u + 1013904223u;
      input[i] = t >= 0 && t < kRate / 200 ? (float)(noise >> 8) / 16777216.0f - 0.5f : 0.0f;
    }
    uint32_t voice_status = 0, reverb_status = 0;
    if (kyxAudio_SpatializeMonoSourceLR(context, 0, &voice_status, left, right, input) != 0 ||
        kyxAudio_MixInSharedReverbLR(context, &reverb_status, left, right) != 0)
      return 1;
    for (int i = 0; i < kBlock; ++i) {
      const int t = (block - kSettleBlocks) * kBlock + i;
      const double e = (double)left[i] * left[i] + (double)right[i] * right[i];
      if (t >= 0 && t < 3 * kRate / 100) direct += e;
      if (t >= 8 * kRate / 100) tail += e;
    }
  }
  *direct_db = 10 * log10(direct + 1e-20);
  *tail_db = 10 * log10(tail + 1e-20);
  return 0;
}

int main(void) {
  const kyxAudioFlatConfiguration configuration = {sizeof configuration, 1, kRate, kBlock, 0};
  kyxAudioFlatContext* context = NULL;
  if (kyxAudio_CreateContext(&context, &configuration) != 0) return 1;
  /* Reflections and reverb, traced over the geometry: without the ray-traced switch a
   * room given as geometry stays dry. */
  int failed = kyxAudio_Enable(context, KYX_AUDIO_FLAT_SWITCH_REFLECTIONS, 1) != 0 ||
               kyxAudio_Enable(context, KYX_AUDIO_FLAT_SWITCH_REVERB, 1) != 0 ||
               kyxAudio_Enable(context, KYX_AUDIO_FLAT_SWITCH_RAY_TRACED, 1) != 0 ||
               kyxAudio_SetAudioSourcePos(context, 0, 0, 0, -2) != 0;
  kyxAudioFlatGeometry* room = NULL;
  kyxAudioFlatGeometry* wall = NULL;
  double free_direct = 0, free_tail = 0, wall_direct = 0, wall_tail = 0, room_direct = 0, room_tail = 0;
  /* The first geometry turns the automatic reflection model to propagation. The room
   * stands a kilometre away first: the voice and the listener are in free field. */
  const float far_away[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1000, 0, 0, 1};
  const float here[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  failed = failed || add_boxes(context, kRoom, 6, &room) || kyxAudio_AudioGeometrySetTransform(room, far_away) != 0 ||
           burst(context, &free_direct, &free_tail);
  failed = failed || add_boxes(context, kWall, 1, &wall) || burst(context, &wall_direct, &wall_tail);
  if (wall) failed = kyxAudio_DestroyAudioGeometry(wall) != 0 || failed;
  failed = failed || kyxAudio_AudioGeometrySetTransform(room, here) != 0 || burst(context, &room_direct, &room_tail);
  if (!failed) {
    printf("free field: direct %.1f dB, tail %.1f dB\n", free_direct, free_tail);
    printf("behind a wall: direct %.1f dB\n", wall_direct);
    printf("room: direct %.1f dB, tail %.1f dB\n", room_direct, room_tail);
  }
  /* No tail in free field, the wall's shadow, and the room's tail within 30 dB of its direct sound. */
  const int heard =
      !failed && free_tail < room_tail - 60 && wall_direct < free_direct - 10 && room_tail > room_direct - 30;
  printf(heard ? "PASS: no tail in free field, the wall takes the direct sound, and the room rings on\n"
               : "FAIL: the room, the wall or free field does not sound as it should\n");
  if (room) kyxAudio_DestroyAudioGeometry(room);
  kyxAudio_DestroyContext(context);
  return heard ? 0 : 1;
}
