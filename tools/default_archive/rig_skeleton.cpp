#include "rig_skeleton.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <stdexcept>

#include "animation/Hierarchy.h"
#include "animation/Pose.h"

std::int32_t RigSkeleton::joint(const std::string& name) const {
  for (std::size_t j = 0; j < jointNames.size(); ++j)
    if (jointNames[j] == name) return static_cast<std::int32_t>(j);
  throw std::runtime_error("the runtime rig has no joint " + name);
}

glm::mat4 toMatrix(const math::Transform& transform) {
  return glm::translate(glm::mat4(1.0f), glm::vec3(transform.translation)) * glm::mat4_cast(transform.rotation) *
         glm::scale(glm::mat4(1.0f), glm::vec3(transform.scale));
}

RigSkeleton loadRigSkeleton() {
  RigSkeleton rig;
  rig.hierarchy = animation::getRtRigHierarchy();
  if (!rig.hierarchy || !rig.hierarchy->defaultPose) throw std::runtime_error("no runtime rig hierarchy");
  rig.jointNames = rig.hierarchy->indexer.jointNames;
  rig.parents = rig.hierarchy->parents;
  for (std::size_t j = 0; j < rig.jointNames.size(); ++j) {
    math::Transform local = rig.hierarchy->defaultPose->jointTransforms[j];
    local.rotation = glm::normalize(local.rotation);
    rig.restLocal.push_back(local);
    const std::int32_t parent = rig.parents[j];
    const glm::mat4 matrix = toMatrix(local);
    rig.restCharacter.push_back(parent < 0 ? matrix : rig.restCharacter[static_cast<std::size_t>(parent)] * matrix);
  }
  return rig;
}
