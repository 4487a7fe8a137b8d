#pragma once

#include "kinetra/character.h"

#include <nlohmann/json.hpp>

namespace kinetra {

// {"parameters": [names], "joints": {joint: {channel: {parameter: coefficient}}}}
ParameterTransform parameterTransformFromJson(const nlohmann::json& value, const Character& character);
// {set name: [parameter names]}, or an array of name lists named "0", "1", ...
ParameterSets parameterSetsFromJson(const nlohmann::json& value, const Character& character);
// {constraint name: {parameter name: value}}, or an array named by position.
PoseConstraints poseConstraintsFromJson(const nlohmann::json& value, const Character& character);

}  // namespace kinetra
