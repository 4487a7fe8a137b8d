#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "core/math/transform.h"

namespace animation {
class Hierarchy;
class Pose;
struct NamedTransform;
}  // namespace animation

namespace runtime_rig {

// Keeps the wrists of the built-in runtime-rig skeleton in the spaces its float channels
// select (root, forearm, body volumes, head): record() notes each wrist relative to its
// spaces before the proportions change, apply() rebuilds the wrists afterwards. Any
// other source skeleton is left alone. All poses are in local space.
class WristSpaceSwitch {
 public:
  WristSpaceSwitch(const animation::Hierarchy& source, const animation::Hierarchy& target);
  WristSpaceSwitch(const WristSpaceSwitch&) = delete;
  WristSpaceSwitch& operator=(const WristSpaceSwitch&) = delete;

  void updateArmScale(const animation::Pose& pose);
  void updateWeights(const animation::Pose& pose);
  void record(const animation::Pose& pose);
  void apply(animation::Pose& pose) const;

  struct VolumeRef {
    const animation::NamedTransform* sourceVolume;
    const animation::NamedTransform* chosenVolume;
    std::int32_t joint;
  };
  struct SpaceTarget {
    std::int32_t spaceJoint;
    std::int32_t referenceJoint;
    const VolumeRef* volume = nullptr;
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 direction{0.0f};
    float radialFraction = 0.0f;
  };
  struct SpaceItem {
    std::int32_t floatChannel;
    std::vector<SpaceTarget> targets;
    float weight = 0.0f;
    float armScale = 1.0f;
  };
  struct Wrist {
    std::int32_t joint;
    std::int32_t parent;
    std::vector<SpaceItem> items;
  };

  const std::vector<Wrist>& wrists() const { return wrists_; }

 private:
  void addTargets(const Wrist& wrist, std::uint64_t targetHash, SpaceItem& item) const;

  const animation::Hierarchy* source_;
  const animation::Hierarchy* target_;
  std::vector<Wrist> wrists_;
  std::vector<VolumeRef> volumes_;
};

// Joint a expressed in the frame of its ancestor b (b = -1: the frame above the root).
math::Transform relativeTransform(const animation::Pose& pose, std::int32_t a, std::int32_t b);

}  // namespace runtime_rig
