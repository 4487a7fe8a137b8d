/*
 * Builds look rotations, swapping the up vector for directions that run along it.
 */
#include "interaction/look_rotation.h"

#include <cmath>

namespace tacx::interaction {

bool isParallel(KYX::Vector3 up, KYX::Vector3 direction) {
  KYX::Vector3 c = KYX::cross(up, direction);
  // Opposite vectors and a zero vector count as parallel too.
  return std::fabs(c.x) <= 1e-5f && std::fabs(c.y) <= 1e-5f && std::fabs(c.z) <= 1e-5f;
}

KYX::Quaternion lookRotationWithDefaultUp(KYX::Vector3 direction) {
  KYX::Vector3 up{0, 1, 0};
  if (isParallel(up, direction)) up = {1, 0, 0};
  return KYX::Quaternion::lookRotation(direction, up);
}

}  // namespace tacx::interaction
