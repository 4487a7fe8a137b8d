#pragma once

#include "flat_api/flat_context.h"

namespace KyxHQ {

// The common checks of a per-voice call: 0 when the context exists, is initialised
// and holds the voice, else the logged refusal (the index refusal unlogged when
// quietIndex is set).
std::int32_t checkVoice(kyxAudioFlatContext* context, std::int32_t sound, const char* name, bool quietIndex = false);

// Switches the voice's internal source on and gives it the 16-float transform.
std::int32_t placeInternalSource(kyxAudioFlatContext* context, std::int32_t sound, const float transform[16]);

}  // namespace KyxHQ
