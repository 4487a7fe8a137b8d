#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>

#include "kyxAvatar2/kyxAvatar2_Values.h"
#include "core/math/transform.h"
#include "entities/render/instance_pose.h"

// Carries the animated skeleton pose over to the nodes of a model instance.
namespace avatar::render {

// table[0] is the identity, table[j + 1] joint j in character space. A joint whose
// parent is not an earlier joint is taken as a root. The table is refilled, its
// storage kept.
void buildCharacterSpaceTable(std::span<const std::int32_t> parents, std::span<const math::Transform> localPose,
                              std::vector<math::Transform>& table);

// What the pass reads and writes of one model instance: the model's own node lists.
struct InstanceTransforms {
  // In the client's axes: the nodes that follow joints take their animated transforms,
  // the others are read.
  std::span<kyxAvatar2Transform> localTransforms;
  std::span<const std::int32_t> parents;
};

// Places the instance (its root matrix and root world transform), gives the nodes that
// follow joints their animated local and world transforms and composes every other
// node's world transform, in the runtime's axes. Does nothing for a pose without world
// transforms.
void placeInstance(InstancePose& pose, const glm::mat4& modelRoot, std::span<const math::Transform> table,
                   std::span<const math::Transform> localPose, const InstanceTransforms& instance);

}  // namespace avatar::render
