#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "animation/pose.h"

namespace animation {

class Hierarchy;

// Character-space transforms of a local-space pose, each computed once on demand.
class PoseAccessor {
 public:
  explicit PoseAccessor(const Pose& source);

  const math::Transform& getCharacterSpaceTransform(std::int32_t joint);
  void setCharacterSpaceTransform(std::int32_t joint, const math::Transform& transform);
  std::shared_ptr<const Hierarchy> lockHierarchy() const;

 private:
  std::shared_ptr<Pose> workPose_;
  std::vector<std::int32_t> chain_;
};

}  // namespace animation
