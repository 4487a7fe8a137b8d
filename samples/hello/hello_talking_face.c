/* A talking face: audio samples move the default model's mouth.
 *
 * Starts the runtime in its own axes and creates a lip-sync provider, which runs the
 * body library beside the runtime. Its record, bound to an entity that shows the
 * default model, hands the entity the viseme weights of the audio fed last; a viseme
 * layer plays the model's "viseme_" clip of each weight, which opens the jaw through
 * the morph target "face_jawDrop". The program feeds two seconds of speech-like
 * samples (a voice of 120 Hz through the formants of "a", "o" and "i", four syllables a
 * second), then two seconds of silence, one frame's worth per frame, and checks the
 * jaw-drop weight over the last second of each: it moves with the speech (by more than
 * 0.1) and rests in the silence. */
#define _POSIX_C_SOURCE 200809L /* nanosleep */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "hello_runtime.h"
#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_LipSync.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"
#include "kyxAvatar2/kyxAvatar2_Tracking.h"

enum { kSampleRate = 48000, kFrameSamples = kSampleRate / kFramesPerSecond };
enum { kPhaseFrames = 2 * kFramesPerSecond, kMaxMorphTargets = 16 };

/* The clips of the 15 visemes, in the order of kyxAvatar2Visemes: "viseme_" and each
 * weight's name in capitals. */
static const char* const kVisemeClips[15] = {
    "viseme_SIL", "viseme_PP", "viseme_FF", "viseme_TH", "viseme_DD", "viseme_KK", "viseme_CH", "viseme_SS",
    "viseme_NN",  "viseme_RR", "viseme_AA", "viseme_EE", "viseme_IH", "viseme_OH", "viseme_OU"};

/* One frame of a voice: a 120 Hz pulse through two resonances (the vowel's first two
 * formants), in syllables of a quarter second that swell and fade. */
static void speak(float* samples, int first_sample) {
  static const float formants[3][2] = {{800.0f, 1200.0f}, {500.0f, 900.0f}, {300.0f, 2300.0f}};
  static float state[2][2]; /* each resonance's last two outputs */
  const float pi = 3.14159265f;
  for (int i = 0; i < kFrameSamples; ++i) {
    const int n = first_sample + i;
    const int syllable = n / (kSampleRate / 4);
    const float phase = (float)(n % (kSampleRate / 4)) / (kSampleRate / 4);
    float value = n % (kSampleRate / 120) == 0 ? 1.0f : 0.0f;
    for (int f = 0; f < 2; ++f) {
      const float r = expf(-pi * 100.0f / kSampleRate);
      const float out = value + 2.0f * r * cosf(2.0f * pi * formants[syllable % 3][f] / kSampleRate) * state[f][0] -
                        r * r * state[f][1];
      state[f][1] = state[f][0];
      state[f][0] = out;
      value = out * (1.0f - r);
    }
    samples[i] = 0.5f * value * sinf(pi * phase);
  }
}

/* The first morph weight, "face_jawDrop", of the drawn primitive that has morph
 * targets; -1 while none is drawn. */
static float jaw_drop(kyxAvatar2EntityId entity) {
  kyxAvatar2RenderState state;
  if (kyxAvatar2Render_QueryRenderState(entity, &state) != kyxAvatar2Result_Success) return -1.0f;
  for (uint32_t p = 0; p < state.primitiveCount; ++p) {
    kyxAvatar2PrimitiveRenderState primitive;
    float weights[kMaxMorphTargets];
    if (kyxAvatar2Render_GetPrimitiveRenderStateByIndex(entity, p, &primitive) == kyxAvatar2Result_Success &&
        primitive.morphTargetCount > 0 && primitive.morphTargetCount <= kMaxMorphTargets &&
        kyxAvatar2Render_GetMorphTargetWeights(entity, primitive.id, weights,
                                               primitive.morphTargetCount * sizeof(float)) == kyxAvatar2Result_Success)
      return weights[0];
  }
  return -1.0f;
}

/* Feeds a phase of frames (speech or silence) and widens [lowest, highest] to the
 * jaw-drop weights of its last second. */
static int feed_phase(kyxAvatar2LipSyncProviderHandle provider, kyxAvatar2EntityId entity, int speech,
                      float* lowest, float* highest) {
  static float samples[kFrameSamples];
  static int fed;
  for (int frame = 0; frame < kPhaseFrames; ++frame, fed += kFrameSamples) {
    if (speech) speak(samples, fed);
    else memset(samples, 0, sizeof samples);
    if (kyxAvatar2LipSync_FeedAudio(provider, kyxAvatar2AudioFormat_Float32Mono, samples, kFrameSamples) !=
            kyxAvatar2Result_Success ||
        !hello_run_frame())
      return 0;
    const float weight = jaw_drop(entity);
    if (weight < 0.0f) return 0;
    if (frame < kPhaseFrames / 2) continue;
    if (weight < *lowest) *lowest = weight;
    if (weight > *highest) *highest = weight;
  }
  return 1;
}

int main(void) {
  const kyxAvatar2EntityId entity = hello_start_with_avatar();
  if (entity == 0) return 1;

  /* The provider, fed by the host's audio; its record goes to the entity. */
  const kyxAvatar2LipSyncProviderConfig config = {kyxAvatar2LipSyncMode_Network, kSampleRate, kFrameSamples};
  kyxAvatar2LipSyncProviderHandle provider = NULL;
  kyxAvatar2LipSyncContext lip_sync;
  if (kyxAvatar2LipSync_CreateProvider(&config, &provider) != kyxAvatar2Result_Success ||
      kyxAvatar2LipSync_InitializeContext(provider, &lip_sync) != kyxAvatar2Result_Success ||
      kyxAvatar2Tracking_SetLipSyncContext(entity, &lip_sync) != kyxAvatar2Result_Success)
    return 1;

  /* Frames until the face is drawn and the clips have arrived; then the viseme layer,
   * evaluated after the default layers, at full weight (a new layer weighs 0). */
  int frame = 0;
  for (; frame < kMaxLoadFrames && !(jaw_drop(entity) >= 0.0f && kyxAvatar2Asset_GetNumberOutstandingAssets() == 0);
       ++frame)
    if (!hello_run_frame()) return 1;
  const kyxAvatar2VisemeLayerParams params = {100, 0.5f, 30.0f, 15.0f};
  kyxAvatar2AnimationLayerHandle layer = 0;
  if (frame == kMaxLoadFrames ||
      kyxAvatar2Animation_CreateVisemeLayer(entity, &params, 15, kVisemeClips, &layer) != kyxAvatar2Result_Success ||
      kyxAvatar2Animation_SetLayerWeight(layer, 1.0f) != kyxAvatar2Result_Success) {
    printf("no face with a viseme layer within %d frames\n", kMaxLoadFrames);
    return 1;
  }

  float spoken[2] = {1.0f, 0.0f}, silent[2] = {1.0f, 0.0f}; /* lowest, highest */
  const int fed = feed_phase(provider, entity, 1, &spoken[0], &spoken[1]) &&
                  feed_phase(provider, entity, 0, &silent[0], &silent[1]);
  if (fed)
    printf("jaw drop while speaking %.2f to %.2f, in silence %.2f to %.2f\n", spoken[0], spoken[1], silent[0],
           silent[1]);

  kyxAvatar2Animation_DestroyLayer(layer);
  kyxAvatar2Entity_Destroy(entity);
  kyxAvatar2LipSync_DestroyProvider(provider);
  kyxAvatar2_Shutdown();
  return fed && spoken[1] - spoken[0] > 0.1f && silent[1] - silent[0] < 0.01f ? 0 : 1;
}
