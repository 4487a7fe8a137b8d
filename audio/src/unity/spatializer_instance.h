#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "QuenbyXRAudio.h"
#include "unity/plugin_state.h"

namespace QuenbyXRAudio {

// One playing source of the engine (or one ambisonic clip), borrowing a voice slot of
// the shared context while it produces sound.
struct Instance {
  float params[kParameterCount] = {};
  // Another instance's audio thread may take the slot away (under the plug-in mutex).
  std::atomic<bool> needsVoice{true};
  std::atomic<std::int32_t> voice{-1};
  std::vector<float> mono, left, right;  // spatializer blocks
  std::vector<float> stereo;             // interleaved decoder output (ambisonic instances)
  kyxAudioAmbisonicStream* stream = nullptr;
  float panGain[2] = {};
  bool ambisonic = false;
};

// Gives the instance's voice slot back (under the plug-in mutex).
void releaseVoice(Instance& instance);
// The spatializer's defaults by parameter index.
const float* spatializerDefaults();

int spatializerProcess(UnityAudioEffectState* state, float* input, float* output, unsigned int frames,
                       int inputChannels, int outputChannels);

}  // namespace QuenbyXRAudio
