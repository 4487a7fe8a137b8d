/*
 * Computes joint transforms in character space and places a model instance's nodes with them.
 * buildCharacterSpaceTable must run first; its table and the world array share one layout, with
 * entry 0 for the root and joint or node n at n + 1. placeInstance copies table entries to the
 * nodes mapped to joints, then composes the unmapped nodes onto their parents. World entries stay
 * in the runtime's axes, while the model's local transforms are held in the client's.
 */
#include "entities/render/transform_pass.h"

#include <algorithm>

#include <glm/matrix.hpp>

#include "animation/transform_kernels.h"
#include "core/math/client_space.h"
#include "entities/render/load_ahead.h"
#include "entities/render/render_math.h"

namespace avatar::render {
namespace {

template <class T>
bool inRange(std::span<T> values, std::int64_t index) {
  return index >= 0 && index < static_cast<std::int64_t>(values.size());
}

// The character-space entry a re-rooted instance follows: the re-root joint itself.
const math::Transform& rootEntry(std::span<const math::Transform> table, std::int32_t rootJoint) {
  const std::int64_t entry = std::int64_t{rootJoint} + 1;
  return inRange(table, entry) ? table[static_cast<std::size_t>(entry)] : math::Transform::identity();
}

// A node transform held in the client's axes, in the runtime's.
kyxAvatar2Transform inRuntimeAxes(const kyxAvatar2Transform& local, const glm::mat4& toClient,
                                  const glm::mat4& toRuntime) {
  // Reads right to left: into the client's axes, through the local transform there, and back to
  // the runtime's.
  return math::toTransform(toRuntime * math::toMatrix(local) * toClient);
}

}  // namespace

void buildCharacterSpaceTable(std::span<const std::int32_t> parents, std::span<const math::Transform> localPose,
                              std::vector<math::Transform>& table) {
  const std::size_t joints = std::min(parents.size(), localPose.size());
  table.resize(joints + 1);
  table[0] = math::Transform::identity();
  // Composed in registers and stored whole: the next joint reads its parent's entry at
  // once, where an entry written component by component would make it wait.
  for (std::size_t j = 0; j < joints; ++j) {
    loadAheadEvery(j);
    const std::int32_t parent = parents[j];
    // A later parent's entry is not computed yet, so such a joint hangs from entry 0 like a root.
    // With parents {-1, 0, 1}, joint 2 composes table[2] with its local pose and writes table[3].
    const bool earlier = parent >= 0 && static_cast<std::size_t>(parent) < j;
    animation::kernels::storeComposed(
        animation::kernels::composeLanes(table[earlier ? static_cast<std::size_t>(parent) + 1 : 0], localPose[j]),
        table[j + 1], false);
  }
}

void placeInstance(InstancePose& pose, const glm::mat4& modelRoot, std::span<const math::Transform> table,
                   std::span<const math::Transform> localPose, const InstanceTransforms& instance) {
  if (!pose.worldTransforms) return;
  std::span<kyxAvatar2Transform> world(*pose.worldTransforms);
  // With joint 0 the nodes hang from identity and rootMatrix is the model root alone; otherwise
  // both take in the re-root joint, so the instance follows it.
  if (pose.rootJoint == 0) {
    world[0] = math::toHostTransform(math::Transform::identity());
    pose.rootMatrix = modelRoot;
  } else {
    const math::Transform& entry = rootEntry(table, pose.rootJoint);
    world[0] = math::toHostTransform(entry);
    pose.rootMatrix = modelRoot * math::toMatrix(entry);
  }
  const bool convert = math::client_space::isConversionNeeded();
  std::size_t step = 0;
  for (const JointMapping& mapping : pose.jointMap) {
    loadAheadEvery(step++);
    if (!inRange(instance.localTransforms, mapping.node) || !inRange(localPose, mapping.joint)) continue;
    kyxAvatar2Transform& local = instance.localTransforms[static_cast<std::size_t>(mapping.node)];
    local = math::toHostTransform(localPose[static_cast<std::size_t>(mapping.joint)]);
    // Just the local transform is converted; the world entry below comes from the table in the
    // runtime's axes.
    if (convert) math::client_space::convertTransform(local);
    if (!inRange(world, std::int64_t{mapping.node} + 1) || !inRange(table, std::int64_t{mapping.joint} + 1)) continue;
    world[static_cast<std::size_t>(mapping.node) + 1] = math::toHostTransform(table[static_cast<std::size_t>(mapping.joint) + 1]);
  }
  const glm::mat4 toClient = convert ? math::client_space::getMatrix() : glm::mat4(1.0f);
  const glm::mat4 toRuntime = convert ? glm::inverse(toClient) : glm::mat4(1.0f);
  // Runs after the mapped nodes, whose world entries can serve as parents here, and needs each
  // parent listed ahead of its children.
  for (const std::int32_t n : pose.unmappedOrder) {
    loadAheadEvery(step++);
    if (!inRange(instance.localTransforms, n) || !inRange(instance.parents, n) || !inRange(world, std::int64_t{n} + 1))
      continue;
    const std::int32_t parent = instance.parents[static_cast<std::size_t>(n)];
    // Parent -1 gives entry 0, the instance root, and so does a parent past the end; parent 3
    // gives entry 4.
    const std::int64_t parentEntry = inRange(world, std::int64_t{parent} + 1) ? std::int64_t{parent} + 1 : 0;
    const kyxAvatar2Transform& local = instance.localTransforms[static_cast<std::size_t>(n)];
    const math::Transform composed = math::fromHostTransform(world[static_cast<std::size_t>(parentEntry)])
                                         .compose(math::fromHostTransform(
                                             convert ? inRuntimeAxes(local, toClient, toRuntime) : local));
    world[static_cast<std::size_t>(n) + 1] = math::toHostTransform(composed);
  }
}

}  // namespace avatar::render
