#pragma once

#include <glm/vec4.hpp>

// Four-float constants shared across the runtime (x, y, z, w).
namespace math::constants {

inline constexpr glm::vec4 zeroVector{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr glm::vec4 identityRotation{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr glm::vec4 unitScale{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 up{0.0f, 1.0f, 0.0f, 0.0f};

}  // namespace math::constants
