#pragma once

#include "core/kyx_math.h"

namespace tacx::interaction {

// lookRotation with up (0, 1, 0), or (1, 0, 0) when direction is parallel to it.
KYX::Quaternion lookRotationWithDefaultUp(KYX::Vector3 direction);

// Whether up and direction are parallel (cross product within 1e-5 of zero).
bool isParallel(KYX::Vector3 up, KYX::Vector3 direction);

}  // namespace tacx::interaction
