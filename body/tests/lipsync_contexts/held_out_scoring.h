#pragma once
// How well a lip-sync provider follows a voice: silence, speech, accuracy against
// the best constant answer, closed and open lips, and timing, at 16 kHz int16 and
// 48 kHz float. Shared by the held-out voices' test and the scores of the fit that
// never heard festival.

#include <cstdint>
#include <string>
#include <vector>

#include "speech_support.h"

namespace lipsync_test {

struct Setting {
  int rate;
  std::int32_t format;
  const char* name;
};
inline constexpr Setting kSettings[] = {{16000, kyxLipSyncAudioDataType_S16_Mono, "16 kHz int16"},
                                        {48000, kyxLipSyncAudioDataType_F32_Mono, "48 kHz float"}};

// Shares, in [0, 1], of the speech without noise, each at the provider's best lag.
struct Figures {
  double silence = 0, speech = 0, accuracy = 0, constant = 0;
  double closedOnPbm = 0, closedOnOpen = 0, openOnOpen = 0, openOnPbm = 0;
  int lagMs = 0, statedMs = 0;
};

struct Evaluation {
  Figures clean;
  double noisySilence = 0;     // silence under a -60 dBFS noise floor
  double floors[5] = {};       // silence of noise alone at -90, -80, -70, -60 and -50 dBFS
  double worstFloor = 1;
};

// The held-out phrases in a voice, with pauses around each, at the speech level.
lipsync_speech::LabelledAudio heldOutSpeech(const lipsync_speech::Voice& voice);

Evaluation evaluate(const lipsync_speech::LabelledAudio& native, Provider p, const Setting& setting);

// One line of the figures, led by where (voice, provider, setting).
std::string describe(const std::string& where, const Evaluation& e);

// A figure a provider keeps at or above its floor on any voice it never heard.
struct Floor {
  const char* name;
  double figure;
  double floor;
};
std::vector<Floor> floorsOf(const Evaluation& e);

}  // namespace lipsync_test
