/* An avatar and its voice, on two threads: the default model's mouth moves with a
 * voice that is heard from its head.
 *
 * The main thread starts the avatar runtime, shows the default model with a lip-sync
 * provider and a viseme layer (as hello_talking_face.c does) and runs frames at 90 a
 * second. An audio thread, started once the face is drawn, renders blocks of 256
 * frames at 48 kHz (5.33 ms) through the audio library's flat interface: a listener at
 * head height in a box room, and one voice, speech-like for three seconds, then silent
 * for one and a half. The threads hand over what each needs the way the headers allow:
 * - the audio thread feeds each block of the voice to the lip-sync provider
 *   (kyxAvatar2LipSync_FeedAudio may run on any thread), and the next update on the
 *   main thread takes the viseme weights of the audio fed last;
 * - the main thread walks the avatar from the listener's left to the right, 1.5 m in
 *   front, standing a while at each end, reads its head joint's position after each update and places the voice
 *   there (kyxAudio_SetAudioSourcePos takes the context's lock, so it may come from any
 *   thread; it waits at most for the block being rendered, and the next block takes
 *   the new position);
 * - the audio thread counts its blocks in an atomic, the one clock both threads share:
 *   the walk and the phases of the voice follow the audio.
 * It checks that the jaw-drop weight moves while the voice speaks and rests in the
 * silence, and that the right ear's level against the left (the interaural level
 * difference) goes from the left side (below -1 dB) to the right (above 1 dB) as the
 * avatar walks. The voice is low, so the difference is a few dB. */
#define _POSIX_C_SOURCE 200809L /* nanosleep, clock_nanosleep, threads */
#define HELLO_FRAMES_PER_SECOND 90
#include <math.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "hello_runtime.h"
#include "hello_face.h"
#include "QuenbyXRAudio.h"

enum { kBlock = 256, kSpeechBlocks = 3 * kVoiceRate / kBlock, kBlocks = kSpeechBlocks + 3 * kVoiceRate / 2 / kBlock };
/* The walk while the voice speaks: half a second on the left, a second and a half across, a second on the right. */
enum { kWalkStart = kSpeechBlocks / 6, kWalkBlocks = kSpeechBlocks / 2 };
static const float kWalkFrom = -2.5f, kWalkTo = 2.5f, kAhead = -1.5f; /* metres: x from, x to, z */

/* What the audio thread is given, and what it leaves for the main thread. */
typedef struct AudioThread {
  kyxAudioFlatContext* audio;
  kyxAvatar2LipSyncProviderHandle lip_sync;
  atomic_int blocks;  /* rendered so far, written by the audio thread alone */
  atomic_int failed;
  double ear_energy[3][2]; /* while the voice speaks, head on the left, ahead, on the right: each ear's energy */
} AudioThread;

/* Where the head is on the walk: 0 on the left (x below -1.5 m), 1 ahead (within 0.3 m), 2 on
 * the right (above 1.5 m); -1 between. */
static int side_of(float x) { return x < -1.5f ? 0 : x > 1.5f ? 2 : fabsf(x) < 0.3f ? 1 : -1; }

/* The audio thread: each block of the voice to the lip-sync provider, then spatialised
 * at the position the main thread set last, paced as a device would, one block every
 * 5.33 ms. It takes no lock of the host's own. */
static void* render_audio(void* argument) {
  AudioThread* thread = argument;
  static float voice[kBlock], left[kBlock], right[kBlock];
  struct timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (int block = 0; block < kBlocks; ++block) {
    if (block < kSpeechBlocks) hello_speak(voice, kBlock, (int64_t)block * kBlock);
    else memset(voice, 0, sizeof voice);
    uint32_t voice_status = 0, reverb_status = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (kyxAvatar2LipSync_FeedAudio(thread->lip_sync, kyxAvatar2AudioFormat_Float32Mono, voice, kBlock) !=
            kyxAvatar2Result_Success ||
        kyxAudio_GetAudioSourcePos(thread->audio, 0, &x, &y, &z) != 0 ||
        kyxAudio_SpatializeMonoSourceLR(thread->audio, 0, &voice_status, left, right, voice) != 0 ||
        kyxAudio_MixInSharedReverbLR(thread->audio, &reverb_status, left, right) != 0) {
      atomic_store(&thread->failed, 1);
      break;
    }
    const int side = side_of(x);
    for (int i = 0; block < kSpeechBlocks && side >= 0 && i < kBlock; ++i) {
      thread->ear_energy[side][0] += (double)left[i] * left[i];
      thread->ear_energy[side][1] += (double)right[i] * right[i];
    }
    atomic_store_explicit(&thread->blocks, block + 1, memory_order_release);
    next.tv_nsec += 1000000000L * kBlock / kVoiceRate;
    if (next.tv_nsec >= 1000000000L) next.tv_nsec -= 1000000000L, ++next.tv_sec;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL);
  }
  atomic_store_explicit(&thread->blocks, kBlocks, memory_order_release);
  return NULL;
}

/* The audio library's context: the listener at head height, facing -z, in an 8 x 3 x 8 m
 * box room with reflections and reverb; 0 when a call fails. */
static kyxAudioFlatContext* start_audio(void) {
  const kyxAudioFlatConfiguration configuration = {sizeof configuration, 1, kVoiceRate, kBlock, 0};
  const kyxAudioBoxRoomParameters room = {sizeof room, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 8.0f, 3.0f, 8.0f};
  kyxAudioFlatContext* audio = NULL;
  if (kyxAudio_CreateContext(&audio, &configuration) != 0 ||
      kyxAudio_SetListenerVectors(audio, 0.0f, 1.6f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f) != 0 ||
      kyxAudio_Enable(audio, KYX_AUDIO_FLAT_SWITCH_REFLECTIONS, 1) != 0 ||
      kyxAudio_Enable(audio, KYX_AUDIO_FLAT_SWITCH_REVERB, 1) != 0 ||
      kyxAudio_SetSimpleBoxRoomParameters(audio, &room) != 0) {
    kyxAudio_DestroyContext(audio);
    return NULL;
  }
  return audio;
}

/* One frame: the avatar where the walk is after blocks of audio, the update, then the
 * voice placed at its head joint; 0 when a step fails. */
static int walk_and_place(kyxAvatar2EntityId entity, kyxAudioFlatContext* audio, int blocks) {
  const float walk = (float)(blocks - kWalkStart) / kWalkBlocks;
  const float along = walk < 0.0f ? 0.0f : walk > 1.0f ? 1.0f : walk;
  const kyxAvatar2Transform root = {
      {kWalkFrom + (kWalkTo - kWalkFrom) * along, 0.0f, kAhead}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
  kyxAvatar2Vector3f head;
  /* The head joint's position is in the entity's model space: the root's offset places it. */
  return kyxAvatar2Entity_SetRoot(entity, &root) == kyxAvatar2Result_Success && hello_run_frame() &&
         hello_head_position(entity, &head) &&
         kyxAudio_SetAudioSourcePos(audio, 0, root.position.x + head.x, root.position.y + head.y,
                                    root.position.z + head.z) == 0;
}

/* The right ear's level against the left's (dB) on one side of the walk. */
static double level_difference(const double energy[2]) {
  return 10.0 * log10((energy[1] + 1e-20) / (energy[0] + 1e-20));
}

int main(void) {
  static AudioThread thread;
  const kyxAvatar2EntityId entity = hello_start_with_avatar();
  kyxAvatar2AnimationLayerHandle layer = 0;
  if (entity == 0 || !hello_bind_lip_sync(entity, kBlock, &thread.lip_sync) ||
      !hello_add_viseme_layer(entity, &layer) || (thread.audio = start_audio()) == NULL) {
    printf("FAIL: no face with a viseme layer within %d frames, or no audio context\n", kMaxLoadFrames);
    return 1;
  }

  /* A frame that places the voice before the audio thread starts, then frames until it
   * has rendered the voice. */
  pthread_t audio_thread;
  int walked = walk_and_place(entity, thread.audio, 0);
  if (!walked || pthread_create(&audio_thread, NULL, render_audio, &thread) != 0) {
    printf("FAIL: the first frame or the audio thread did not start\n");
    return 1;
  }
  float spoken[2] = {1.0f, 0.0f}, silent[2] = {1.0f, 0.0f}; /* jaw drop: lowest, highest */
  int frames = 1;
  for (int blocks = 0; walked && blocks < kBlocks; ++frames) {
    blocks = atomic_load_explicit(&thread.blocks, memory_order_acquire);
    walked = walk_and_place(entity, thread.audio, blocks);
    const float jaw = hello_jaw_drop(entity);
    float* range = blocks > kSpeechBlocks / 3 && blocks < kSpeechBlocks ? spoken
                   : blocks > (kSpeechBlocks + kBlocks) / 2             ? silent
                                                                        : NULL;
    if (range && jaw < range[0]) range[0] = jaw;
    if (range && jaw > range[1]) range[1] = jaw;
  }
  pthread_join(audio_thread, NULL);

  const double sides[3] = {level_difference(thread.ear_energy[0]), level_difference(thread.ear_energy[1]),
                           level_difference(thread.ear_energy[2])};
  const int ran = walked && !atomic_load(&thread.failed);
  const int talked = ran && spoken[1] - spoken[0] > 0.1f && silent[1] - silent[0] < 0.01f;
  const int followed = ran && sides[0] < -1.0 && sides[2] > 1.0 && sides[0] < sides[1] && sides[1] < sides[2];
  if (ran) {
    printf("%d frames beside %d audio blocks\n", frames, kBlocks);
    printf("jaw drop while speaking %.2f to %.2f, in silence %.2f to %.2f\n", spoken[0], spoken[1], silent[0],
           silent[1]);
    printf("the right ear against the left with the head on the left %.1f dB, ahead %.1f dB, on the right %.1f dB\n",
           sides[0], sides[1], sides[2]);
  }
  printf(talked && followed ? "PASS: the jaw moves with the voice, and the voice follows the head from left to right\n"
         : !ran             ? "FAIL: a frame or an audio block failed\n"
         : !talked          ? "FAIL: the jaw does not follow the voice\n"
                            : "FAIL: the voice does not follow the head\n");

  kyxAudio_DestroyContext(thread.audio);
  kyxAvatar2Animation_DestroyLayer(layer);
  kyxAvatar2Entity_Destroy(entity);
  kyxAvatar2LipSync_DestroyProvider(thread.lip_sync);
  kyxAvatar2_Shutdown();
  return talked && followed ? 0 : 1;
}
