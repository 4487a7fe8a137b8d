#pragma once

#include "kinetra/types.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kinetra {

// A number is any numeric JSON value or a boolean; anything else raises the JSON
// library's type error.
float numberFromJson(const nlohmann::json& value);

// A vector of N is a flat array of exactly N numbers, or an array whose first element
// is an array of N numbers. Null or an empty array leaves the components at zero;
// arrays of another length are refused.
template <int N>
Eigen::Matrix<float, N, 1> vectorFromJson(const nlohmann::json& value);

// Four column arrays of four numbers each.
Matrix4f matrix4FromJson(const nlohmann::json& value);

// The string at key, or the empty string when it is absent.
std::string stringOr(const nlohmann::json& object, const char* key);

}  // namespace kinetra
