#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "animation/shared_object_pool.h"
#include "animation/hierarchy_indexer.h"
#include "animation/pose_space.h"
#include "core/math/transform.h"

namespace animation {

class Pose;

struct NamedTransform {
  math::Transform transform;
  std::uint64_t nameHash = 0;
  std::uint64_t jointHash = 0;
};

struct ChildRange {
  std::int32_t begin = 0;
  std::int32_t end = 0;
};

// An immutable skeleton: named joints with parents (each parent before its child),
// named float channels, a rest pose and a pool of reusable poses.
class Hierarchy {
 public:
  // Null when the lists do not fit together: the joint names, parents and rest
  // transforms differ in number, or a parent is not an earlier joint (or -1).
  static std::shared_ptr<Hierarchy> create(std::string name, std::uint16_t version,
                                           std::vector<std::string> jointNames,
                                           std::vector<std::string> floatNames,
                                           std::vector<std::int32_t> parents,
                                           std::vector<math::Transform> restTransforms, PoseSpace space);
  // Whether every parent index is -1 or that of an earlier joint.
  static bool parentsAreOrdered(const std::vector<std::int32_t>& parents);

  Hierarchy(const Hierarchy&) = delete;
  Hierarchy& operator=(const Hierarchy&) = delete;
  ~Hierarchy();

  bool isSameHierarchy(const Hierarchy& other) const;
  std::int32_t findJointIndex(std::string_view name) const { return indexer.findJointIndex(name); }
  std::int32_t findJointIndexByHash(std::uint64_t hash) const { return indexer.findJointIndexByHash(hash); }
  std::int32_t findFloatIndex(std::string_view name) const { return indexer.findFloatIndex(name); }
  std::int32_t findFloatIndexByHash(std::uint64_t hash) const { return indexer.findFloatIndexByHash(hash); }
  std::uint64_t getJointCount() const { return jointCount; }
  std::int32_t getFloatCount() const;
  std::int32_t findCommonAncestor(std::int32_t a, std::int32_t b) const;
  math::Transform getRestCharacterSpaceTransform(std::int32_t joint) const;
  bool isValid() const;
  void createPosePool();
  std::shared_ptr<Pose> acquirePooledPose() const;

  std::weak_ptr<Hierarchy> self;
  HierarchyIndexer indexer;
  std::vector<std::int32_t> parents;
  std::vector<ChildRange> childRanges;
  std::vector<std::int32_t> childIndices;
  float referenceAxis[3] = {0.0f, 0.0f, 1.0f};
  std::shared_ptr<Pose> defaultPose;
  std::unique_ptr<SharedObjectPool<Pose>> posePool;
  std::uint64_t jointCount = 0;
  std::string name;
  std::uint64_t nameHash = 0;
  std::uint16_t version = 0;
  std::vector<NamedTransform> namedTransforms;

 private:
  Hierarchy(HierarchyIndexer names, std::vector<std::int32_t> parentList);
  void buildChildTable();
};

// Composes the pose's stored transforms from the root down to the joint.
math::Transform computeCharacterSpaceTransform(const Pose& pose, std::int32_t joint);

// The process-wide built-in runtime-rig hierarchy "StaticRuntimeRig", built on first use.
std::shared_ptr<Hierarchy> getRtRigHierarchy();
std::shared_ptr<Hierarchy> buildRtRigHierarchy();

}  // namespace animation
