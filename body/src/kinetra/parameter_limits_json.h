#pragma once

#include "kinetra/character.h"

#include <nlohmann/json.hpp>

namespace kinetra {

// Reads an array (or object, in key order) of limit objects; names are resolved
// against the character, unknown names giving kInvalidIndex.
ParameterLimits parameterLimitsFromJson(const nlohmann::json& value, const Character& character);

}  // namespace kinetra
