#pragma once

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"

namespace loading {

// The two templates the host starts its load settings from.
kyxAvatar2EntityLoadSettings defaultLoadSettings();
// The default settings with the fewest levels of detail, the lowest quality and no textures.
kyxAvatar2EntityLoadSettings minimumLoadSettings();

// Every entity load refuses settings that fail this: the three filters non-zero,
// quality below 3, a texture budget of at least 81920 bytes unless quality is 2, and
// at most 5 levels of detail with morph targets.
bool isValid(const kyxAvatar2EntityLoadSettings& settings);
// A null record is never valid.
bool isValid(const kyxAvatar2EntityLoadSettings* settings);

// How an entity load names this check when it refuses the settings.
inline constexpr const char* kLoadSettingsCheck = "entity::isValid(loadSettings)";

}  // namespace loading
