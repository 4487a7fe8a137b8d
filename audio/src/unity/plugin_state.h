#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "QuenbyXRAudio.h"

namespace QuenbyXRAudio {

struct Instance;

// What the plug-in keeps once per process: the shared context and its
// configuration, the voice slots' stamps and the live spatializer instances.
struct PluginState {
  kyxAudioFlatConfiguration configuration{20, 0, 0, 0, 0};
  std::int32_t voiceLimit = 0;
  std::int32_t defaultBufferLength = 256;
  // Made once; the host scripts' exports read it from their own thread without the mutex.
  std::atomic<kyxAudioFlatContext*> context{nullptr};
  std::atomic<bool> contextReady{false};
  std::vector<std::uint64_t> voiceStamps;
  std::atomic<std::int32_t> activeVoices{0};
  std::atomic<std::int32_t> ambisonicStreams{0};
  std::vector<Instance*> instances;
  std::recursive_mutex mutex;
  bool reflectionPresent = false;
  std::int32_t reflectionInstances = 0;
};

PluginState& plugin();

// (Re)initialises the shared context for the configuration unless it is ready.
bool initializeSpatializerContext();

// The parameters of the spatializer effect, by index.
enum Parameter : int {
  kGain,
  kUseInverseSquare,
  kNear,
  kFar,
  kRadius,
  kDisableReflections,
  kAmbisonicStatus,
  kGlobalReflections,
  kVoiceCount,
  kHrtfIntensity,
  kReflectionsSend,
  kReverbSend,
  kDirectivityEnabled,
  kDirectivityIntensity,
  kAmbisonicDirect,
  kOcclusionStrength,
  kDirectEnabled,
  kParameterCount
};


UnityAudioEffectDefinition* spatializerDefinition();
UnityAudioEffectDefinition* reflectionDefinition();

}  // namespace QuenbyXRAudio
