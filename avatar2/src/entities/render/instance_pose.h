#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "kyxAvatar2/kyxAvatar2_Values.h"

namespace avatar::render {

// A node of a model instance that follows a skeleton joint.
struct JointMapping {
  std::int16_t node;
  std::int16_t joint;
};

// The most nodes of an instance, and joints of a skeleton, that a JointMapping holds.
inline constexpr std::int64_t kMaxMappedIndex = INT16_MAX;

// How one model instance follows the entity's skeleton, and where it is placed.
struct InstancePose {
  std::vector<JointMapping> jointMap;         // increasing node index
  std::vector<std::int32_t> unmappedOrder;    // nodes without a joint, parents first
  // Present when the component computes skinning matrices: entry 0 is the instance
  // root, entry n + 1 belongs to node n.
  std::optional<std::vector<kyxAvatar2Transform>> worldTransforms;
  glm::mat4 rootMatrix{1.0f};  // the instance root in the entity's model space
  // rootMatrix decomposed, for the render state's instance transform of each primitive:
  // made again only when the matrix differs from the one it was made from.
  glm::mat4 decomposedRootMatrix{1.0f};
  std::optional<kyxAvatar2Transform> rootTransform;
  std::int32_t rootJoint = 0;  // the joint the instance is re-rooted at; 0: not re-rooted
  std::int32_t anchorNode = -1;
  // This frame's parents of the instance's nodes and the retarget joint type of each
  // node (-1 for none). The render state shows the model's own local transforms (client
  // axes) with these parents and types.
  std::vector<std::int32_t> parents;
  std::vector<std::int32_t> jointTypes;
};

// A morph target driven by a skeleton float channel.
struct MorphChannel {
  std::int32_t target;
  std::int32_t channel;
};
using MorphChannelMap = std::vector<MorphChannel>;

}  // namespace avatar::render
