/* What the talking face and the avatar with its voice share (after hello_runtime.h): a
 * speech-like voice, a lip-sync provider bound to the entity, a viseme layer playing
 * the default model's "viseme_" clips, and the jaw-drop morph weight, found by the
 * morph target's name, "face_jawDrop". */
#ifndef HELLO_FACE_H
#define HELLO_FACE_H

#include <math.h>
#include <stdint.h>

#include "kyxAvatar2/kyxAvatar2_Animation.h"
#include "kyxAvatar2/kyxAvatar2_AssetMorphTarget.h"
#include "kyxAvatar2/kyxAvatar2_LipSync.h"
#include "kyxAvatar2/kyxAvatar2_Tracking.h"

enum { kVoiceRate = 48000, kMaxMorphTargets = 64 };

/* The clips of the 15 visemes, in the order of kyxAvatar2Visemes: "viseme_" and each
 * weight's name in capitals. */
static const char* const kVisemeClips[15] = {
    "viseme_SIL", "viseme_PP", "viseme_FF", "viseme_TH", "viseme_DD", "viseme_KK", "viseme_CH", "viseme_SS",
    "viseme_NN",  "viseme_RR", "viseme_AA", "viseme_EE", "viseme_IH", "viseme_OH", "viseme_OU"};

/* count samples of a voice from sample first on, at 48 kHz: a 120 Hz pulse through two
 * resonances (the first two formants of "a", "o" and "i" in turn), in syllables of a
 * quarter second that swell and fade. Call it for consecutive runs of samples. */
static inline void hello_speak(float* samples, int count, int64_t first) {
  static const float formants[3][2] = {{800.0f, 1200.0f}, {500.0f, 900.0f}, {300.0f, 2300.0f}};
  static float state[2][2]; /* each resonance's last two outputs */
  const float pi = 3.14159265f;
  const float r = expf(-pi * 100.0f / kVoiceRate);
  for (int i = 0; i < count; ++i) {
    const int64_t n = first + i;
    const int syllable = (int)(n / (kVoiceRate / 4) % 3);
    const float phase = (float)(n % (kVoiceRate / 4)) / (kVoiceRate / 4);
    float value = n % (kVoiceRate / 120) == 0 ? 1.0f : 0.0f;
    for (int f = 0; f < 2; ++f) {
      const float out = value + 2.0f * r * cosf(2.0f * pi * formants[syllable][f] / kVoiceRate) * state[f][0] -
                        r * r * state[f][1];
      state[f][1] = state[f][0];
      state[f][0] = out;
      value = out * (1.0f - r);
    }
    samples[i] = 0.5f * value * sinf(pi * phase);
  }
}

/* A lip-sync provider fed blocks of block_samples, its record bound to the entity; 0
 * when a step fails. */
static inline int hello_bind_lip_sync(kyxAvatar2EntityId entity, uint32_t block_samples,
                                      kyxAvatar2LipSyncProviderHandle* provider) {
  const kyxAvatar2LipSyncProviderConfig config = {kyxAvatar2LipSyncMode_Network, kVoiceRate, block_samples};
  kyxAvatar2LipSyncContext lip_sync;
  return kyxAvatar2LipSync_CreateProvider(&config, provider) == kyxAvatar2Result_Success &&
         kyxAvatar2LipSync_InitializeContext(*provider, &lip_sync) == kyxAvatar2Result_Success &&
         kyxAvatar2Tracking_SetLipSyncContext(entity, &lip_sync) == kyxAvatar2Result_Success;
}

/* The jaw-drop weight, "face_jawDrop" among the morph targets of a drawn primitive; -1
 * while none is drawn. */
static inline float hello_jaw_drop(kyxAvatar2EntityId entity) {
  kyxAvatar2RenderState state;
  if (kyxAvatar2Render_QueryRenderState(entity, &state) != kyxAvatar2Result_Success) return -1.0f;
  for (uint32_t p = 0; p < state.primitiveCount; ++p) {
    kyxAvatar2PrimitiveRenderState primitive;
    float weights[kMaxMorphTargets];
    uint32_t jaw = 0;
    if (kyxAvatar2Render_GetPrimitiveRenderStateByIndex(entity, p, &primitive) != kyxAvatar2Result_Success ||
        primitive.morphTargetCount == 0 || primitive.morphTargetCount > kMaxMorphTargets)
      continue;
    const kyxAvatar2PrimitiveInfo* uploaded = hello_primitive(primitive.primitiveId);
    if (uploaded != NULL &&
        kyxAvatar2MorphTarget_GetByName(uploaded->morphTargetBufferId, "face_jawDrop", &jaw) ==
            kyxAvatar2Result_Success &&
        jaw < primitive.morphTargetCount &&
        kyxAvatar2Render_GetMorphTargetWeights(entity, primitive.id, weights,
                                               primitive.morphTargetCount * sizeof(float)) == kyxAvatar2Result_Success)
      return weights[jaw];
  }
  return -1.0f;
}

/* Runs frames until the face is drawn and every clip has arrived, then adds the viseme
 * layer, evaluated after the default layers, at full weight (a new layer weighs 0); 0
 * when that fails within kMaxLoadFrames. */
static inline int hello_add_viseme_layer(kyxAvatar2EntityId entity, kyxAvatar2AnimationLayerHandle* layer) {
  int frame = 0;
  for (; frame < kMaxLoadFrames &&
         !(hello_jaw_drop(entity) >= 0.0f && kyxAvatar2Asset_GetNumberOutstandingAssets() == 0);
       ++frame)
    if (!hello_run_frame()) return 0;
  const kyxAvatar2VisemeLayerParams params = {100, 0.5f, 30.0f, 15.0f};
  return frame < kMaxLoadFrames &&
         kyxAvatar2Animation_CreateVisemeLayer(entity, &params, 15, kVisemeClips, layer) == kyxAvatar2Result_Success &&
         kyxAvatar2Animation_SetLayerWeight(*layer, 1.0f) == kyxAvatar2Result_Success;
}

#endif
