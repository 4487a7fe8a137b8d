#pragma once

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "core/math/transform.h"

// A skeleton as the writers need it: joints in parent-first order with their rest pose.
struct Skeleton {
  std::string name;
  std::uint16_t version = 0;
  std::vector<std::string> jointNames;
  std::vector<std::int32_t> parents;
  std::vector<math::Transform> restLocal;  // rotations normalised
  std::vector<glm::mat4> restCharacter;    // joint to character space
  std::vector<std::string> floatNames;

  std::int32_t joint(const std::string& name) const;
  glm::vec3 position(std::int32_t joint) const { return glm::vec3(restCharacter[static_cast<std::size_t>(joint)][3]); }
  // Appends a joint; its character transform follows from its parent's.
  void add(std::string jointName, std::int32_t parent, const math::Transform& local);
};

// The runtime's own runtime-rig hierarchy, which runtime-rig clips animate.
Skeleton runtimeRigSkeleton();
// The default avatar's skeleton: the joints the runtime looks up by name (body, spine,
// shoulders, limbs with their twist joints, eyes and the three tracker targets) and its
// face channels (the jaw, the closed eyes, then per eye the inner and outer lid's open
// extra, close and lower-lid close).
Skeleton defaultAvatarSkeleton();
