#pragma once

#include <cstdint>
#include <vector>

#include "core/math/expressions/variable.h"

// The bodies of the built-in functions, each taking exactly its registered number of
// arguments.
namespace math::expressions::builtins {

using Arguments = std::vector<Variable>;

Variable sqrt(const Arguments& arguments);
Variable sin(const Arguments& arguments);
Variable cos(const Arguments& arguments);
Variable min(const Arguments& arguments);
Variable max(const Arguments& arguments);
Variable lerp(const Arguments& arguments);
Variable slerp(const Arguments& arguments);
Variable clamp(const Arguments& arguments);
Variable rand(const Arguments& arguments);
Variable vec2(const Arguments& arguments);
Variable vec3FromFloats(const Arguments& arguments);
Variable vec3FromVec2(const Arguments& arguments);
Variable vec4FromFloats(const Arguments& arguments);
Variable vec4FromVec3(const Arguments& arguments);
Variable quatFromFloats(const Arguments& arguments);
Variable quatFromEuler(const Arguments& arguments);
Variable mat4x4(const Arguments& arguments);
Variable dot(const Arguments& arguments);
Variable rotate(const Arguments& arguments);
Variable cross(const Arguments& arguments);
Variable normalize(const Arguments& arguments);
Variable abs(const Arguments& arguments);
Variable mod(const Arguments& arguments);

// rand's number from two 32-bit draws: (first + second * 2^32) / 2^64, kept below 1
// where the division rounds up to it.
double unitFromDraws(std::uint32_t first, std::uint32_t second);

}  // namespace math::expressions::builtins
