#pragma once

namespace avatar::behavior {

// Registers the conversions between mathVariable and bool, float, int32, int64, quat,
// vec3f and vec4f, in that order, each way.
void registerMathVariableConversions();

}  // namespace avatar::behavior
