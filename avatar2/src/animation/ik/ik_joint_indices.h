#pragma once

#include <cstdint>
#include <vector>

namespace animation {

class Hierarchy;

// The joints of one limb; the lower and end parts are optional. Resolving by name gives
// three twist joints per bone; a record the host fills may list any number.
struct IkLimbIndices {
  std::int32_t upper = -1;
  std::int32_t lower = -1;
  std::int32_t end = -1;
  std::int32_t lowerPart = -1;
  std::int32_t endPart = -1;
  std::vector<std::int32_t> upperTwists = {-1, -1, -1};
  std::vector<std::int32_t> lowerTwists = {-1, -1, -1};

  bool isValidFor(std::int32_t jointCount) const;
  void markJoints(std::vector<std::uint8_t>& mask) const;
};

// The joints the IK solvers work on, found by name; -1 for a missing joint.
struct IkJointIndices {
  // Every entry -1, then each looked up by name.
  void resolve(const Hierarchy& hierarchy);
  // Every joint present except the limbs' optional parts.
  bool isValidFor(const Hierarchy& hierarchy) const;
  // Sets the byte of every joint of the record; indices outside the mask are passed over.
  void markJoints(std::vector<std::uint8_t>& mask) const;

  std::int32_t headTarget = -1;
  std::int32_t leftHandTarget = -1;
  std::int32_t rightHandTarget = -1;
  std::int32_t root = -1;
  std::int32_t hips = -1;
  std::int32_t chest = -1;
  std::int32_t neck = -1;
  std::int32_t head = -1;
  std::vector<std::int32_t> spine = {-1, -1, -1};  // lowest first
  std::int32_t rightShoulder = -1;
  IkLimbIndices rightArm;
  IkLimbIndices rightLeg;
  std::int32_t leftShoulder = -1;
  IkLimbIndices leftArm;
  IkLimbIndices leftLeg;
};

}  // namespace animation
