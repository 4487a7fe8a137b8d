/*
 * Builds characters and derives smaller ones that keep only chosen joints. A parameter set becomes
 * a joint mask, and simplifySkeleton uses the mask to build the new skeleton, its parameter
 * transform and jointMap, which leads from each source joint to its new index or to that of its
 * nearest kept ancestor. The remap methods are called on the new character with the source as
 * argument and read that map, so it must be in place first. Locators, ellipsoids and capsules are
 * carried over through both bind poses. Model parameters keep their numbering throughout.
 */
#include "kinetra/character.h"

#include "xrlog/log.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace kinetra {
namespace {

// X := inverse(new bind transformation of q) x source bind transformation of p x X.
Affine3f carryTransform(const SkeletonState& sourceBind, size_t p, const SkeletonState& targetBind, size_t q) {
  // Goes from p's frame to world space and on into q's frame, so attached data keeps its world
  // place in the bind pose. With pure translations, p at height 10, q at height 4 and an offset of
  // 1 on p, the offset on q is 10 + 1 - 4 = 7.
  return targetBind.jointState[q].transformation.inverse(Eigen::Affine) * sourceBind.jointState[p].transformation;
}

}  // namespace

Character::Character(const Skeleton& skeleton_, const ParameterTransform& parameterTransform_,
                     const ParameterLimits& parameterLimits_, const LocatorList& locators_, const Mesh* mesh_,
                     const SkinWeights* skinWeights_, const CollisionCapsuleList* collision_, std::string name_)
    : skeleton(skeleton_),
      parameterTransform(parameterTransform_),
      parameterLimits(parameterLimits_),
      locators(locators_),
      name(std::move(name_)) {
  // Mesh and skin weights are useful only as a pair; if either is missing, neither is stored.
  if (mesh_ != nullptr && skinWeights_ != nullptr) {
    mesh = *mesh_;
    skinWeights = *skinWeights_;
  }
  // Reads the skeleton and parameterTransform, which the initialiser list has already set.
  initInverseBindPose();
  if (collision_ != nullptr) collision = *collision_;
  resetJointMap();
}

void Character::initInverseBindPose() {
  const SkeletonState bind(parameterTransform.bindJointParameters(), skeleton);
  // Cleared first, so a repeated call does not append a second set. The entries follow the joint
  // order.
  inverseBindPose.clear();
  for (const JointState& joint : bind.jointState) inverseBindPose.push_back(joint.transformation.inverse(Eigen::Affine));
}

void Character::resetJointMap() {
  jointMap.resize(skeleton.joints.size());
  // A character that was not simplified maps each joint to itself.
  std::iota(jointMap.begin(), jointMap.end(), size_t{0});
}

// Rows of the transform are joint parameters, grouped by joint, and columns are model parameters.
// With N parameters per joint, rows N to 2N - 1 belong to joint 1. Only stored entries are
// visited, so a joint that has nothing but constant offsets stays false.
std::vector<bool> Character::jointsOfParameters(const ParameterSet& set) const {
  const size_t nJoints = skeleton.joints.size();
  std::vector<bool> result(nJoints, false);
  const SparseRowMatrixf& transform = parameterTransform.transform;
  for (Eigen::Index row = 0; row < transform.outerSize(); ++row)
    for (SparseRowMatrixf::InnerIterator it(transform, row); it; ++it) {
      if (!set.test(static_cast<size_t>(it.col()))) continue;
      const size_t jointIndex = static_cast<size_t>(row) / kParametersPerJoint;
      XRLOG_CHECK(jointIndex < nJoints, "{} vs {}", jointIndex, nJoints);
      result[jointIndex] = true;
    }
  return result;
}

// A set that drives no joint gives an all-false mask, which the first check in simplifySkeleton
// rejects.
Character Character::simplified(const ParameterSet& set) const { return simplifySkeleton(jointsOfParameters(set)); }

Character Character::simplifySkeleton(const std::vector<bool>& enabledJoints) const {
  XRLOG_CHECK_AS(std::find(enabledJoints.begin(), enabledJoints.end(), true) != enabledJoints.end(),
                 "std::find(enabledJoints.begin(), enabledJoints.end(), true) != enabledJoints.end()", "");
  XRLOG_CHECK(enabledJoints.size() == skeleton.joints.size(), "{} is not {}", enabledJoints.size(),
              skeleton.joints.size());

  // Enabled joints at zero joint parameters, the others at their constant offsets.
  ParameterTransform reference = parameterTransform;
  // Works on a copy, so the source transform stays as it is. Kept joints are zeroed because their
  // offsets move into the new transform further down and would otherwise also end up in
  // translationOffset.
  for (size_t i = 0; i < enabledJoints.size(); ++i)
    if (enabledJoints[i]) reference.offsets.segment(static_cast<Eigen::Index>(i * kParametersPerJoint), kParametersPerJoint).setZero();
  const SkeletonState referenceState(reference.apply(VectorXf::Zero(reference.transform.cols())), skeleton);

  const size_t sourceCount = skeleton.joints.size();
  // newIndex stays invalid for removed joints, which is how the ancestor walks recognise them; map
  // gets a kept target for every source joint.
  std::vector<size_t> newIndex(sourceCount, kInvalidIndex);
  std::vector<size_t> map(sourceCount, kInvalidIndex);
  Skeleton simplifiedSkeleton;
  // Relies on parents being stored before their children, since newIndex of an ancestor must be
  // filled when a descendant is reached.
  for (size_t i = 0; i < sourceCount; ++i) {
    const Joint& source = skeleton.joints[i];
    if (enabledJoints[i]) {
      Joint joint = source;
      if (source.parent != kInvalidIndex) {
        size_t ancestor = source.parent;
        // Climbs past removed joints and multiplies their pre-rotations in from the left. For a
        // chain of kept A, removed B and kept C, joint C gets B's pre-rotation times its own, and
        // A as its parent.
        while (ancestor != kInvalidIndex && newIndex[ancestor] == kInvalidIndex) {
          joint.preRotation = skeleton.joints[ancestor].preRotation * joint.preRotation;
          ancestor = skeleton.joints[ancestor].parent;
        }
        // A removed joint without a kept ancestor has failed below before its descendants.
        joint.parent = newIndex[ancestor];
        // The joint's reference position seen from the kept ancestor, which takes in the offsets
        // of the removed joints in between.
        joint.translationOffset = referenceState.jointState[ancestor].transformation.inverse(Eigen::Affine) *
                                  referenceState.jointState[i].translation;
      }
      // Read before the push_back, so the count equals the position the joint is about to take.
      newIndex[i] = simplifiedSkeleton.joints.size();
      map[i] = newIndex[i];
      simplifiedSkeleton.joints.push_back(std::move(joint));
    } else {
      size_t index = kInvalidIndex;
      for (size_t ancestor = source.parent; ancestor != kInvalidIndex; ancestor = skeleton.joints[ancestor].parent)
        if (newIndex[ancestor] != kInvalidIndex) {
          index = newIndex[ancestor];
          break;
        }
      // A removed joint needs a kept ancestor to take over its attachments, so a root cannot be
      // removed.
      XRLOG_CHECK(index != kInvalidIndex, "");
      map[i] = index;
    }
  }

  const size_t keptCount = simplifiedSkeleton.joints.size();
  const auto rows = static_cast<Eigen::Index>(keptCount * kParametersPerJoint);
  ParameterTransform transform;
  transform.name = parameterTransform.name;
  transform.offsets = VectorXf::Zero(rows);
  transform.activeJointParams.assign(static_cast<size_t>(rows), 0);
  std::vector<Eigen::Triplet<float>> entries;
  // Offsets of kept joints move to their new rows; those of removed joints are already part of the
  // translations computed above.
  for (size_t i = 0; i < sourceCount; ++i)
    if (enabledJoints[i])
      transform.offsets.segment(static_cast<Eigen::Index>(newIndex[i] * kParametersPerJoint), kParametersPerJoint) =
          parameterTransform.offsets.segment(static_cast<Eigen::Index>(i * kParametersPerJoint), kParametersPerJoint);
  const SparseRowMatrixf& source = parameterTransform.transform;
  for (Eigen::Index row = 0; row < source.outerSize(); ++row) {
    const size_t joint = static_cast<size_t>(row) / kParametersPerJoint;
    if (!enabledJoints[joint]) continue;
    // The joint part of the row changes and the parameter within the joint stays: with N per
    // joint, source joint 5 and new index 3, row 5N + 2 becomes 3N + 2.
    const size_t newRow = newIndex[joint] * kParametersPerJoint + static_cast<size_t>(row) % kParametersPerJoint;
    for (SparseRowMatrixf::InnerIterator it(source, row); it; ++it) {
      entries.emplace_back(static_cast<int>(newRow), static_cast<int>(it.col()), it.value());
      transform.activeJointParams[newRow] = 1;
    }
  }
  // All columns are kept, even those that no longer drive a joint. That is why the parameter sets
  // and pose constraints can be copied unchanged.
  transform.transform.resize(rows, source.cols());
  transform.transform.setFromTriplets(entries.begin(), entries.end());
  transform.parameterSets = parameterTransform.parameterSets;
  transform.poseConstraints = parameterTransform.poseConstraints;

  Character result(simplifiedSkeleton, transform);
  // Replaces the identity map set by the constructor. It must come before the remap calls, which
  // look up source joints in it.
  result.jointMap = std::move(map);
  result.parameterLimits = result.remapParameterLimits(parameterLimits, *this);
  result.locators = result.remapLocators(locators, *this);

  const SkeletonState sourceBind(parameterTransform.bindJointParameters(), skeleton);
  const SkeletonState targetBind(result.parameterTransform.bindJointParameters(), result.skeleton);
  if (mesh && skinWeights) {
    // The vertices stay as they are; only the joints that the weights refer to change.
    result.mesh = *mesh;
    result.skinWeights = result.remapSkinWeights(*skinWeights, *this);
  }
  if (collision) {
    result.collision = *collision;
    for (CollisionCapsule& capsule : *result.collision) {
      const size_t target = result.jointMap[capsule.parent];
      // Uses the source parent, so the transform has to be updated before capsule.parent is
      // overwritten.
      capsule.localTransform = carryTransform(sourceBind, capsule.parent, targetBind, target) * capsule.localTransform;
      capsule.parent = target;
    }
  }
  return result;
}

// jointMap is indexed by source joint, so its size must match the source skeleton. The equal
// parameter count backs the limits that are taken over without remapping.
void Character::checkRemapSource(const Character& originalCharacter) const {
  XRLOG_CHECK(originalCharacter.parameterTransform.numAllModelParameters() == parameterTransform.numAllModelParameters(),
              "{} is not {}", originalCharacter.parameterTransform.numAllModelParameters(),
              parameterTransform.numAllModelParameters());
  XRLOG_CHECK(jointMap.size() == originalCharacter.skeleton.joints.size(), "{} is not {}", jointMap.size(),
              originalCharacter.skeleton.joints.size());
}

SkinWeights Character::remapSkinWeights(const SkinWeights& source, const Character& originalCharacter) const {
  checkRemapSource(originalCharacter);
  SkinWeights result = source;
  for (Eigen::Index row = 0; row < result.index.rows(); ++row) {
    for (size_t slot = 0; slot < kMaxSkinJoints; ++slot) {
      uint32_t& index = result.index(row, static_cast<Eigen::Index>(slot));
      const size_t mapped = jointMap[index];
      // Guards the narrowing below; an invalid index, too large for 32 bits on a 64-bit platform,
      // would be caught here.
      XRLOG_CHECK(mapped <= std::numeric_limits<uint32_t>::max(), "{}", mapped);
      index = static_cast<uint32_t>(mapped);
    }
    // Several source joints may now share a target. The first slot takes the sum and later ones
    // drop to zero: weights 0.6 and 0.3 on joints that both map to 3 become 0.9 and 0.
    for (Eigen::Index a = 0; a < static_cast<Eigen::Index>(kMaxSkinJoints); ++a)
      for (Eigen::Index b = a + 1; b < static_cast<Eigen::Index>(kMaxSkinJoints); ++b)
        if (result.index(row, a) == result.index(row, b)) {
          result.weight(row, a) += result.weight(row, b);
          result.weight(row, b) = 0.0f;
        }
    // Sorts the slots by falling weight, moving each index with its weight, so slots emptied by
    // the merge go to the end: 0.4, 0, 0.6 becomes 0.6, 0.4, 0.
    for (Eigen::Index a = 0; a < static_cast<Eigen::Index>(kMaxSkinJoints); ++a)
      for (Eigen::Index b = a + 1; b < static_cast<Eigen::Index>(kMaxSkinJoints); ++b)
        if (result.weight(row, a) < result.weight(row, b)) {
          std::swap(result.weight(row, a), result.weight(row, b));
          std::swap(result.index(row, a), result.index(row, b));
        }
  }
  return result;
}

ParameterLimits Character::remapParameterLimits(const ParameterLimits& limits, const Character& originalCharacter) const {
  checkRemapSource(originalCharacter);
  const SkeletonState sourceBind(originalCharacter.parameterTransform.bindJointParameters(), originalCharacter.skeleton);
  const SkeletonState targetBind(parameterTransform.bindJointParameters(), skeleton);
  ParameterLimits result = limits;
  for (ParameterLimit& limit : result) {
    switch (limit.type) {
      case LimitType::MinMaxJoint:
      case LimitType::MinMaxJointPassive:
        limit.data.minMaxJoint.jointIndex = jointMap[limit.data.minMaxJoint.jointIndex];
        break;
      // An ellipsoid limit hangs on two joints that may map to different targets, so each side is
      // carried with its own pair. Each transform must be computed before its parent index is
      // replaced.
      case LimitType::Ellipsoid: {
        LimitEllipsoid& e = limit.data.ellipsoid;
        const size_t targetParent = jointMap[e.parent];
        XRLOG_CHECK(targetParent < targetBind.jointState.size(), "{} vs {}", targetParent, targetBind.jointState.size());
        e.offset = carryTransform(sourceBind, e.parent, targetBind, targetParent) * e.offset;
        e.parent = targetParent;
        const size_t targetEllipsoidParent = jointMap[e.ellipsoidParent];
        e.ellipsoid = carryTransform(sourceBind, e.ellipsoidParent, targetBind, targetEllipsoidParent) * e.ellipsoid;
        e.ellipsoidParent = targetEllipsoidParent;
        // Derived from the ellipsoid, so it must be recomputed after the change above.
        e.ellipsoidInv = e.ellipsoid.inverse(Eigen::Affine);
        break;
      }
      // No joint index to translate here; model parameter numbers are the same in both characters.
      case LimitType::MinMax:
      case LimitType::Linear:
        break;
    }
  }
  return result;
}

LocatorList Character::remapLocators(const LocatorList& source, const Character& originalCharacter) const {
  checkRemapSource(originalCharacter);
  const SkeletonState sourceBind(originalCharacter.parameterTransform.bindJointParameters(), originalCharacter.skeleton);
  const SkeletonState targetBind(parameterTransform.bindJointParameters(), skeleton);
  LocatorList result;
  for (const Locator& locator : source) {
    Locator copy = locator;
    copy.parent = jointMap[locator.parent];
    // Takes the source parent from locator, since copy.parent already holds the new index.
    copy.offset = carryTransform(sourceBind, locator.parent, targetBind, copy.parent) * locator.offset;
    result.push_back(std::move(copy));
  }
  return result;
}

// Clamps in place and handles only MinMax limits; the other types are skipped. With limits -1 and
// 2, a value of 2.5 becomes 2 and -3 becomes -1.
void clampToParameterLimits(const ParameterLimits& limits, VectorXf& parameters) {
  for (const ParameterLimit& limit : limits) {
    if (limit.type != LimitType::MinMax) continue;
    const LimitMinMax& data = limit.data.minMax;
    // Allows a vector shorter than the full parameter list: limits beyond its end are ignored.
    if (data.parameterIndex >= static_cast<size_t>(parameters.size())) continue;
    float& v = parameters[static_cast<Eigen::Index>(data.parameterIndex)];
    if (v > data.limits[1])
      v = data.limits[1];
    else if (v < data.limits[0])
      v = data.limits[0];
  }
}

}  // namespace kinetra
