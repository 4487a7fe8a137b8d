#pragma once

#include <cstddef>

#include <glm/gtc/quaternion.hpp>

// glm::slerp, normalised or not, on many rotations eight at a time with the same bits as the
// scalar call: the eight-lane form repeats the arithmetic of this process's float arc
// cosine and sine (those of the C library's math on x86-64 with FMA and AVX2) lane by
// lane, and is used only where a probe at first use finds it giving the library's results.
namespace animation::kernels {

// out[k] = glm::slerp(from[k], to[k], weights[k]) divided by its length, or the identity
// when that length is not above 0, for k < count; out apart from from and to.
void normalizedSlerps(const glm::quat* from, const glm::quat* to, const float* weights, glm::quat* out,
                      std::size_t count);

// out[k] = glm::slerp(from[k], to[k], weights[k]), bit for bit, for k < count; out apart
// from from and to.
void slerps(const glm::quat* from, const glm::quat* to, const float* weights, glm::quat* out, std::size_t count);

// Whether normalizedSlerps and slerps run runs on eight lanes here.
bool exactSlerpLanesUsable();

// The lanes' float sine and arc cosine of eight values; a value outside the lanes' range
// (sine: |x| of 120 and more or NaN; arc cosine: outside [0, 1) or NaN) comes from the
// library. Only where exactSlerpLanesUsable(), for the checks against the library.
void sineEight(const float* x, float* out);
void arcCosineEight(const float* x, float* out);

}  // namespace animation::kernels
