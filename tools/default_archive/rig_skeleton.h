#pragma once

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "math/transform.h"

namespace animation {
class Hierarchy;
}

// The skeleton every default asset is made for: the runtime's own runtime-rig
// hierarchy, with its rest pose in the forms the writers need.
struct RigSkeleton {
  std::shared_ptr<const animation::Hierarchy> hierarchy;
  std::vector<std::string> jointNames;
  std::vector<std::int32_t> parents;
  std::vector<math::Transform> restLocal;   // rotations normalised
  std::vector<glm::mat4> restCharacter;     // joint to character space

  std::int32_t joint(const std::string& name) const;
  glm::vec3 position(std::int32_t joint) const { return glm::vec3(restCharacter[static_cast<std::size_t>(joint)][3]); }
};

RigSkeleton loadRigSkeleton();
glm::mat4 toMatrix(const math::Transform& transform);
