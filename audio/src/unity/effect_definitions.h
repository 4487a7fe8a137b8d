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

}  // namespace QuenbyXRAudio
