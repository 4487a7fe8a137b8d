#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>

namespace avatar::streaming {

// A rotation as the 2-bit index of its largest component, then the three others in
// component order as codes of 9 or 20 bits: 29 or 62 bits, lowest first.
std::uint64_t packSmallestThree(const glm::quat& rotation, std::uint32_t codeBits);
glm::quat unpackSmallestThree(std::uint64_t bits, std::uint32_t codeBits);

}  // namespace avatar::streaming
