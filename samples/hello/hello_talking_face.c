/* A talking face: audio samples move the default model's mouth.
 *
 * Starts the runtime in its own axes and creates a lip-sync provider, which runs the
 * body library beside the runtime. Its record, bound to an entity that shows the
 * default model, hands the entity the viseme weights of the audio fed last; a viseme
 * layer plays the model's "viseme_" clip of each weight, which opens the jaw through
 * the morph target "face_jawDrop", found by its name. The program feeds two seconds of
 * speech-like samples (a voice of 120 Hz through the formants of "a", "o" and "i",
 * four syllables a second), then two seconds of silence, one frame's worth per frame,
 * and checks the jaw-drop weight over the last second of each: it moves with the
 * speech (by more than 0.1) and rests in the silence. */
#define _POSIX_C_SOURCE 200809L /* nanosleep */
#include <stdio.h>
#include <string.h>

#include "hello_runtime.h"
#include "hello_face.h"

enum { kFrameSamples = kVoiceRate / kFramesPerSecond, kPhaseFrames = 2 * kFramesPerSecond };

/* Feeds a phase of frames (speech or silence) and widens [lowest, highest] to the
 * jaw-drop weights of its last second. */
static int feed_phase(kyxAvatar2LipSyncProviderHandle provider, kyxAvatar2EntityId entity, int speech,
                      float* lowest, float* highest) {
  static float samples[kFrameSamples];
  static int64_t fed;
  for (int frame = 0; frame < kPhaseFrames; ++frame, fed += kFrameSamples) {
    if (speech) hello_speak(samples, kFrameSamples, fed);
    else memset(samples, 0, sizeof samples);
    if (kyxAvatar2LipSync_FeedAudio(provider, kyxAvatar2AudioFormat_Float32Mono, samples, kFrameSamples) !=
            kyxAvatar2Result_Success ||
        !hello_run_frame())
      return 0;
    const float weight = hello_jaw_drop(entity);
    if (weight < 0.0f) return 0;
    if (frame < kPhaseFrames / 2) continue;
    if (weight < *lowest) *lowest = weight;
    if (weight > *highest) *highest = weight;
  }
  return 1;
}

int main(void) {
  const kyxAvatar2EntityId entity = hello_start_with_avatar();
  kyxAvatar2LipSyncProviderHandle provider = NULL;
  kyxAvatar2AnimationLayerHandle layer = 0;
  if (entity == 0 || !hello_bind_lip_sync(entity, kFrameSamples, &provider)) {
    printf("FAIL: the runtime, the entity or the lip-sync provider did not start\n");
    return 1;
  }
  if (!hello_add_viseme_layer(entity, &layer)) {
    printf("FAIL: no face with a viseme layer within %d frames\n", kMaxLoadFrames);
    return 1;
  }

  float spoken[2] = {1.0f, 0.0f}, silent[2] = {1.0f, 0.0f}; /* lowest, highest */
  const int fed = feed_phase(provider, entity, 1, &spoken[0], &spoken[1]) &&
                  feed_phase(provider, entity, 0, &silent[0], &silent[1]);
  const int talked = fed && spoken[1] - spoken[0] > 0.1f && silent[1] - silent[0] < 0.01f;
  if (fed)
    printf("jaw drop while speaking %.2f to %.2f, in silence %.2f to %.2f\n", spoken[0], spoken[1], silent[0],
           silent[1]);
  printf(talked ? "PASS: the jaw moves with the speech and rests in the silence\n"
                : "FAIL: the jaw does not follow the speech\n");

  kyxAvatar2Animation_DestroyLayer(layer);
  kyxAvatar2Entity_Destroy(entity);
  kyxAvatar2LipSync_DestroyProvider(provider);
  kyxAvatar2_Shutdown();
  return talked ? 0 : 1;
}
