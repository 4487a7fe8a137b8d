/*
 * Builds the pose record of one model instance by matching node names to skeleton joints and
 * ordering the nodes that match none. buildInstancePose fills the joint map first, derives the
 * joint types from it, looks up the re-root joint, and finally keeps the unmatched part of the
 * breadth-first nodeOrder. A null skeleton, or one that fails fitsJointMap, leaves the joint map
 * empty, so every node linked to the top level lands in unmappedOrder.
 */
#include "entities/render/render.h"

#include <algorithm>
#include <deque>

#include "animation/hierarchy.h"
#include "logger/logger.h"
#include "assets/item_collection.h"

namespace avatar::render {
namespace {

// Whether every node and joint index fits a JointMapping; logs when not.
bool fitsJointMap(const InstanceNodes& nodes, const animation::Hierarchy& skeleton) {
  const auto nodeCount = static_cast<std::int64_t>(nodes.names.size());
  const auto jointCount = static_cast<std::int64_t>(skeleton.getJointCount());
  // Indices start at 0, so a count may be one more than the largest index. The int16_t casts in
  // buildInstancePose rely on this check.
  if (nodeCount <= kMaxMappedIndex + 1 && jointCount <= kMaxMappedIndex + 1) return true;
  KYX_LOG(logger::Level::Error,
          "Model %s has %lld nodes and skeleton %s %lld joints: at most %lld of each can follow a skeleton",
          nodes.collection.name().c_str(), static_cast<long long>(nodeCount), skeleton.name.c_str(),
          static_cast<long long>(jointCount), static_cast<long long>(kMaxMappedIndex + 1));
  return false;
}

// The retarget joint type of each node that follows a joint of a skeleton with
// retarget information.
void assignJointTypes(const animation::Hierarchy& skeleton, InstancePose& pose) {
  if (!skeleton.indexer.hasRetargetInfo) return;
  const auto& joints = skeleton.indexer.retargetJointIndices;
  for (const JointMapping& mapping : pose.jointMap) {
    // The type is the joint's position in the list: with joints {5, 9, 2}, a node that follows
    // joint 9 gets type 1. A joint listed twice gets its first position.
    const auto type = std::find(joints.begin(), joints.end(), mapping.joint);
    if (type != joints.end()) pose.jointTypes[static_cast<std::size_t>(mapping.node)] = static_cast<std::int32_t>(type - joints.begin());
  }
}

}  // namespace

InstancePose Render::buildInstancePose(const InstanceNodes& nodes, const animation::Hierarchy* skeleton,
                                       bool withWorldTransforms) const {
  InstancePose pose;
  const std::size_t nodeCount = nodes.names.size();
  std::vector<bool> mapped(nodeCount, false);
  if (skeleton != nullptr && fitsJointMap(nodes, *skeleton)) {
    for (std::size_t n = 0; n < nodeCount; ++n) {
      const std::int32_t joint = skeleton->findJointIndex(nodes.names[n]);
      if (joint < 0) continue;
      pose.jointMap.push_back({static_cast<std::int16_t>(n), static_cast<std::int16_t>(joint)});
      mapped[n] = true;
    }
  }
  pose.parents.assign(nodes.parents.begin(), nodes.parents.end());
  // Sized before assignJointTypes, which writes by node index; -1 stays on nodes without a
  // retarget type.
  pose.jointTypes.assign(nodeCount, -1);
  if (skeleton != nullptr) assignJointTypes(*skeleton, pose);
  const std::string& rootName = nodes.collection.rootNodeName();
  if (!rootName.empty()) {
    const std::int32_t joint = skeleton != nullptr ? skeleton->findJointIndex(rootName) : -1;
    if (joint < 0) {
      KYX_LOG(logger::Level::Warn, "Could not find node %s to re-root %s", rootName.c_str(),
              nodes.collection.name().c_str());
    } else {
      pose.rootJoint = joint;
    }
  }
  for (const std::int32_t n : nodeOrder(nodes.parents)) {
    // Drops the leading -1 of nodeOrder. Parents still come before their children in what remains.
    if (n >= 0 && !mapped[static_cast<std::size_t>(n)]) pose.unmappedOrder.push_back(n);
  }
  pose.unmappedOrder.shrink_to_fit();
  if (withWorldTransforms) pose.worldTransforms.emplace(nodeCount + 1);
  return pose;
}

std::vector<std::int32_t> Render::nodeOrder(std::span<const std::int32_t> parents) {
  const auto count = static_cast<std::int32_t>(parents.size());
  // children[p + 1] lists the children of node p; children[0] the top-level nodes.
  std::vector<std::vector<std::int32_t>> children(parents.size() + 1);
  // Parents {-1, 0, -1, 1} give children[0] = {0, 2}, children[1] = {1}, children[2] = {3}, and so
  // the order -1, 0, 2, 1, 3. A node whose parent is out of range enters no list, and nodes in a
  // parent cycle are never reached from -1, so the walk below always ends.
  for (std::int32_t c = 0; c < count; ++c) {
    const std::int32_t parent = parents[static_cast<std::size_t>(c)];
    if (parent >= -1 && parent < count) children[static_cast<std::size_t>(parent + 1)].push_back(c);
  }
  std::vector<std::int32_t> order;
  order.reserve(parents.size() + 1);
  std::deque<std::int32_t> queue{-1};
  while (!queue.empty()) {
    const std::int32_t node = queue.front();
    queue.pop_front();
    order.push_back(node);
    for (const std::int32_t child : children[static_cast<std::size_t>(node + 1)]) queue.push_back(child);
  }
  return order;
}

}  // namespace avatar::render
