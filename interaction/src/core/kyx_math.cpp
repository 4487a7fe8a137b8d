#include "core/kyx_math.h"

namespace KYX {

Quaternion Quaternion::lookRotation(Vector3 direction, Vector3 up) {
  Vector3 Z = (-direction).normalized();
  Vector3 X = cross(up, Z).normalized();
  Vector3 Y = cross(Z, X);
  float trace = X.x + Y.y + Z.z;
  if (trace > 0) {
    float s = 2 * std::sqrt(trace + 1);
    return {(Y.z - Z.y) / s, (Z.x - X.z) / s, (X.y - Y.x) / s, s / 4};
  }
  // The largest diagonal element picks the case; each answer is negated, which is
  // the same rotation.
  if (X.x > Y.y && X.x > Z.z) {
    float s = 2 * std::sqrt(1 + X.x - Y.y - Z.z);
    return {-s / 4, -(X.y + Y.x) / s, -(X.z + Z.x) / s, (Z.y - Y.z) / s};
  }
  if (Y.y > Z.z) {
    float s = 2 * std::sqrt(1 + Y.y - X.x - Z.z);
    return {-(X.y + Y.x) / s, -s / 4, -(Y.z + Z.y) / s, (X.z - Z.x) / s};
  }
  float s = 2 * std::sqrt(1 + Z.z - X.x - Y.y);
  return {-(X.z + Z.x) / s, -(Y.z + Z.y) / s, -s / 4, (Y.x - X.y) / s};
}

}  // namespace KYX
