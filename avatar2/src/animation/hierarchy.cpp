/*
 * Builds skeletons from flat joint lists and answers questions about their structure. Creation
 * checks the lists, derives the child table, then sets up the rest pose and the pose pool, which
 * both need the finished shared pointer. The upward walks rely on each parent having a lower index
 * than its child.
 */
#include "animation/hierarchy.h"

#include "animation/hash_name.h"
#include "animation/pose.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {

Hierarchy::Hierarchy(HierarchyIndexer names, std::vector<std::int32_t> parentList)
    : indexer(std::move(names)), parents(std::move(parentList)) {
  // Reads the member, because parentList has already been moved from.
  jointCount = parents.size();
  buildChildTable();
}

Hierarchy::~Hierarchy() = default;

// {-1, 0, 0, 1} passes; {1, -1} fails at joint 0, whose parent can only be -1. This ordering also
// rules out cycles.
bool Hierarchy::parentsAreOrdered(const std::vector<std::int32_t>& parents) {
  for (std::size_t i = 0; i < parents.size(); ++i) {
    if (parents[i] < -1 || parents[i] >= static_cast<std::int32_t>(i)) return false;
  }
  return true;
}

std::shared_ptr<Hierarchy> Hierarchy::create(std::string name, std::uint16_t version,
                                             std::vector<std::string> jointNames,
                                             std::vector<std::string> floatNames,
                                             std::vector<std::int32_t> parents,
                                             std::vector<math::Transform> restTransforms, PoseSpace space) {
  if (jointNames.size() != parents.size() || restTransforms.size() != parents.size() ||
      !parentsAreOrdered(parents)) {
    KYX_LOG_AS(logger::Level::Error, "Hierarchy",
        "Refusing hierarchy %s: %zu joint names, %zu parents, %zu rest transforms",
            name.c_str(), jointNames.size(), parents.size(), restTransforms.size());
    return nullptr;
  }
  // The constructor is private, so make_shared could not reach it.
  std::shared_ptr<Hierarchy> hierarchy(
      new Hierarchy(HierarchyIndexer(std::move(jointNames), std::move(floatNames)), std::move(parents)));
  hierarchy->name = std::move(name);
  hierarchy->nameHash = hashNameCStr(hierarchy->name.c_str(), kStandardSeed);
  hierarchy->version = version;
  // Weak, so the hierarchy does not keep itself alive; set before createPosePool, which captures
  // it.
  hierarchy->self = hierarchy;

  auto rest = std::make_shared<Pose>(hierarchy);
  std::fill(rest->setMask.jointMask.begin(), rest->setMask.jointMask.end(), 1);
  std::fill(rest->setMask.floatMask.begin(), rest->setMask.floatMask.end(), 1);
  rest->jointTransforms = std::move(restTransforms);
  rest->space = space;
  // Needs the transforms and their space in place first. The rest pose is kept local because
  // getRestCharacterSpaceTransform composes it along the parent chain.
  rest->convertToSpace(PoseSpace::Local);
  hierarchy->defaultPose = std::move(rest);
  hierarchy->createPosePool();
  return hierarchy;
}

// Counting sort of joints by parent. For parents {-1, 0, 0, 1} the counts are {2, 1, 0, 0}, the
// ranges [0,2), [2,3), [3,3), [3,3) and the indices {1, 2, 3}. Siblings stay in ascending order;
// roots appear in no range.
void Hierarchy::buildChildTable() {
  const auto n = static_cast<std::int32_t>(parents.size());
  std::vector<std::int32_t> counts(parents.size(), 0);
  for (std::int32_t parent : parents) {
    if (parent >= 0 && parent < n) ++counts[static_cast<std::size_t>(parent)];
  }
  childRanges.assign(parents.size(), ChildRange{});
  std::int32_t position = 0;
  for (std::size_t i = 0; i < parents.size(); ++i) {
    // Starts empty: end serves as the write cursor when the indices are filled in below.
    childRanges[i] = {position, position};
    position += counts[i];
  }
  childIndices.assign(static_cast<std::size_t>(position), 0);
  for (std::int32_t j = 0; j < n; ++j) {
    const std::int32_t parent = parents[static_cast<std::size_t>(j)];
    if (parent < 0 || parent >= n) continue;
    ChildRange& range = childRanges[static_cast<std::size_t>(parent)];
    childIndices[static_cast<std::size_t>(range.end++)] = j;
  }
}

// Separate instances match on name hash and version alone; joints are not compared.
bool Hierarchy::isSameHierarchy(const Hierarchy& other) const {
  if (this == &other) return true;
  if (nameHash != other.nameHash || version != other.version) return false;
  KYX_LOG_AS(logger::Level::Info, "Hierarchy",
          "Calling isSameHierarchy but found two DIFFERENT hierarchy instances, both named %s with version %d",
          name.c_str(), static_cast<int>(version));
  return true;
}

std::int32_t Hierarchy::getFloatCount() const {
  if (defaultPose) return static_cast<std::int32_t>(defaultPose->floatValues.size());
  return indexer.floatTableSize();
}

// The larger index cannot be an ancestor of the smaller, so it is the one to step up. With parents
// {-1, 0, 0, 1}, joints 3 and 2 go to 1 and 2, then 1 and 0, then meet at 0. Joints under
// different roots give -1.
std::int32_t Hierarchy::findCommonAncestor(std::int32_t a, std::int32_t b) const {
  while (a != b && a >= 0 && b >= 0) {
    if (a > b) {
      a = parents[static_cast<std::size_t>(a)];
    } else {
      b = parents[static_cast<std::size_t>(b)];
    }
  }
  return a == b ? a : -1;
}

math::Transform Hierarchy::getRestCharacterSpaceTransform(std::int32_t joint) const {
  return computeCharacterSpaceTransform(*defaultPose, joint);
}

bool Hierarchy::isValid() const {
  return defaultPose && parents.size() == jointCount && indexer.jointNames.size() == jointCount &&
         defaultPose->jointTransforms.size() == jointCount;
}

void Hierarchy::createPosePool() {
  if (posePool) return;
  // The hierarchy owns the pool, so a shared pointer in the factory would form a cycle and neither
  // would be freed.
  std::weak_ptr<Hierarchy> weak = self;
  posePool = std::make_unique<SharedObjectPool<Pose>>(
      [weak]() -> Pose* {
        auto hierarchy = weak.lock();
        return hierarchy ? new Pose(hierarchy) : nullptr;
      },
      [](Pose& pose) { pose.resetPooled(); });
}

std::shared_ptr<Pose> Hierarchy::acquirePooledPose() const { return posePool->acquire(); }

math::Transform computeCharacterSpaceTransform(const Pose& pose, std::int32_t joint) {
  // The pose refers to its hierarchy weakly; the lock keeps the parent list alive during the walk.
  auto hierarchy = pose.hierarchy.lock();
  if (joint < 0 || pose.jointTransforms.empty() || !hierarchy || hierarchy->parents.empty()) {
    return math::Transform::identity();
  }
  math::Transform accumulated = pose.jointTransforms[static_cast<std::size_t>(joint)];
  for (std::int32_t k = hierarchy->parents[static_cast<std::size_t>(joint)]; k != -1;
       k = hierarchy->parents[static_cast<std::size_t>(k)]) {
    // The parent goes on the left: joint 3 above gives T0(T1 T3). The pose's space is not checked,
    // so its transforms must be local.
    accumulated = pose.jointTransforms[static_cast<std::size_t>(k)].compose(accumulated);
  }
  return accumulated;
}

}  // namespace animation
