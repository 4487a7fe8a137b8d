#pragma once

#include <cstdint>
#include <vector>

namespace body_models {

// The two built-in pose priors, in the kinematics library's pose-prior layout:
// little-endian D, P, the D parameter names, P log constants, P inverse covariances
// (D x D, column-major) and the P x D means (column-major).
// Components sit on the poses a user takes; motion components sit halfway from
// standing to a pose, stretched along the way there.
// The main prior: 44 pose parameters, 11 components.
std::vector<uint8_t> writeMainPosePrior();
// The compact prior: 46 parameters (the root's tilt included), 7 components.
std::vector<uint8_t> writeCompactPosePrior();

}  // namespace body_models
