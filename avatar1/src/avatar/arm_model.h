#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "kyxAvatar.h"
#include "math/transform_math.h"

namespace kyxavatar {

// A six-joint chain from the neck to the hand, hung from a torso reference pose and
// bent by a three-degree-of-freedom controller's orientation, for controllers that
// report no position.
class ArmModel {
 public:
  static constexpr std::uint32_t kJointCount = 6;
  static constexpr std::int32_t kRootParent = 6;

  // side 0 is the left arm, anything else the right.
  explicit ArmModel(std::int32_t side);

  void update(const AvatarTransform& reference, const HandInput& hand);
  // Row 3 of the joint's world matrix (x, y, z, 1); four zeros from index 6 on.
  std::array<float, 4> jointPosition(std::uint32_t index) const;

 private:
  struct ArmJoint {
    std::string name;
    std::int32_t parent;
    AvatarTransform local;
  };

  void updateWorldMatrices();

  std::int32_t side_;
  std::array<ArmJoint, kJointCount> joints_;
  std::array<Matrix4, kJointCount> world_{};
  Matrix4 root_ = kIdentityMatrix;
};

}  // namespace kyxavatar
