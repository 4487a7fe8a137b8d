#pragma once

#include <cstdint>

#include "QuenbyXRAudio.h"

namespace QuenbyXRAudio {

// One parameter of an effect as the engine shows it.
struct ParameterSpec {
  const char* name;
  const char* unit;
  float min, max, defaultValue;
  const char* description;
};

// Fills a definition record and its parameter table.
void fillDefinition(UnityAudioEffectDefinition& definition, const char* name, std::uint64_t flags,
                    const ParameterSpec* parameters, int count, UnityAudioParameterDefinition* table);

// The engine's set-float call on an instance with a params array of count values:
// 0 without an instance, 1 for an index out of range.
template <class Instance>
int setInstanceParameter(UnityAudioEffectState* state, int index, float value, int count) {
  auto* instance = state ? static_cast<Instance*>(state->effectdata) : nullptr;
  if (!instance) return 0;
  if (index < 0 || index >= count) return 1;
  instance->params[index] = value;
  return 0;
}

// Neither effect provides float buffers.
inline int noFloatBuffer(UnityAudioEffectState*, const char*, float*, int) { return 0; }

}  // namespace QuenbyXRAudio
