/*
 * Turns an effect's parameter specs into the records the engine reads; the caller owns definition
 * and table, sets the callbacks itself and must keep the table alive, since the definition only
 * points to it.
 */
#include "unity/effect_definitions.h"

#include <cstring>

// A header with another record size stops the build here instead of misplacing fields at run time.
static_assert(sizeof(UnityAudioEffectDefinition) == 136);
static_assert(sizeof(UnityAudioParameterDefinition) == 64);
static_assert(sizeof(UnityAudioEffectState) == 80);

namespace QuenbyXRAudio {

namespace {

// Copies at most size - 1 characters, so longer text is cut and the last byte stays zero; size
// must be at least 1.
void copyText(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  std::strncpy(field, text, size - 1);
}

}  // namespace

void fillDefinition(UnityAudioEffectDefinition& definition, const char* name, std::uint64_t flags,
                    const ParameterSpec* parameters, int count, UnityAudioParameterDefinition* table) {
  definition.structsize = sizeof(UnityAudioEffectDefinition);
  definition.paramstructsize = sizeof(UnityAudioParameterDefinition);
  definition.apiversion = 0x10300;
  definition.pluginversion = 0x10000;
  definition.numparameters = std::uint32_t(count);
  definition.flags = flags;
  copyText(definition.name, sizeof definition.name, name);
  for (int i = 0; i < count; ++i) {
    UnityAudioParameterDefinition& d = table[i];
    copyText(d.name, sizeof d.name, parameters[i].name);
    copyText(d.unit, sizeof d.unit, parameters[i].unit);
    d.description = parameters[i].description;  // static text: lives as long as the library
    d.min = parameters[i].min;
    d.max = parameters[i].max;
    d.defaultval = parameters[i].defaultValue;
    d.displayscale = 1;
    d.displayexponent = 1;
  }
  definition.paramdefs = table;
}

}  // namespace QuenbyXRAudio
