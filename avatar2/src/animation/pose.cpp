/*
 * Keeps a pose's joint transforms and float values in step with the set flags that say which
 * entries count. Methods that combine two poses compare sizes by count and return false before
 * writing when they do not fit, then walk the flagged entries. The default pose is reached by
 * locking the weak hierarchy pointer, and nothing is changed when the hierarchy or its default
 * pose is gone. Conversion between local and character space depends on parents having lower
 * indexes than their children.
 */
#include "animation/pose.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "animation/flag_bytes.h"
#include "animation/flagged_entries.h"
#include "animation/hierarchy.h"
#include "animation/transform_kernels.h"
#include "logger/logger.h"
#include "core/math/quaternion.h"
#include "core/profiling/source_log.h"

namespace animation {
namespace {

// The index can lie past the name table, in which case "?" stands in for the name.
void warnExtraRoot(const Hierarchy& hierarchy, std::size_t joint) {
  KYX_LOG_AS(logger::Level::Warn, "Pose", "Unexpected Hierarchy. There are multiple root joints. %s has no parent.",
          joint < hierarchy.indexer.jointNames.size() ? hierarchy.indexer.jointNames[joint].c_str() : "?");
}

}  // namespace

// The owner must not be null, since its counts size the pose before the weak pointer is assigned.
Pose::Pose(const std::shared_ptr<const Hierarchy>& owner)
    : Pose(static_cast<std::int32_t>(owner->getJointCount()), owner->getFloatCount()) {
  hierarchy = owner;
}

// Negative counts give empty vectors, and the mask clamps the same way, so values and flags have
// equal sizes. No entry starts out set.
Pose::Pose(std::int32_t jointCount, std::int32_t floatCount)
    : jointTransforms(static_cast<std::size_t>(std::max(jointCount, 0)), math::Transform::identity()),
      floatValues(static_cast<std::size_t>(std::max(floatCount, 0)), 0.0f),
      setMask(jointCount, floatCount) {}

// Compares counts only: two hierarchies with equal joint and channel counts pass as compatible.
bool Pose::isCompatible(const Pose& other) const {
  return jointTransforms.size() == other.jointTransforms.size() && floatValues.size() == other.floatValues.size();
}

bool Pose::isCompatible(const PoseMask& mask) const {
  return mask.jointMask.size() == jointTransforms.size() && mask.floatMask.size() == floatValues.size();
}

// The values stay in place under the cleared flags.
bool Pose::clearFlags() {
  std::fill(setMask.jointMask.begin(), setMask.jointMask.end(), 0);
  std::fill(setMask.floatMask.begin(), setMask.floatMask.end(), 0);
  additive = false;
  return true;
}

bool Pose::resetToDefault() {
  auto owner = hierarchy.lock();
  if (!owner || !owner->defaultPose) return false;
  copyFrom(*owner->defaultPose);
  return true;
}

// The default pose supplies all entries, the additive flag and the space; then the other pose's
// set joints and channels replace theirs.
void Pose::assignDefaultOverlaid(const Pose& other) {
  auto owner = other.hierarchy.lock();
  if (!owner || !owner->defaultPose) return;
  copyFrom(*owner->defaultPose);
  hierarchy = owner;
  copyFlaggedJoints(other);
}

void Pose::makeAdditiveIdentity() {
  additive = true;
  // An identity joint leaves its base unchanged in an additive blend: no turn, a translation of 0,
  // and a scale factor of (1 - 1) * w + 1 = 1.
  std::fill(jointTransforms.begin(), jointTransforms.end(), math::Transform::identity());
  std::fill(setMask.jointMask.begin(), setMask.jointMask.end(), 1);
  std::fill(setMask.floatMask.begin(), setMask.floatMask.end(), 1);
}

void Pose::convertToSpace(PoseSpace target) {
  if (target == space) return;
  auto owner = hierarchy.lock();
  const std::size_t n = jointTransforms.size();
  if (owner && (target == PoseSpace::Character || target == PoseSpace::Local)) {
    const auto& parents = owner->parents;
    auto convert = [&](std::size_t i) {
      // A joint beyond the parent table counts as parentless, which draws a warning and leaves its
      // transform alone.
      const std::int32_t parent = i < parents.size() ? parents[i] : -1;
      if (parent < 0) {
        warnExtraRoot(*owner, i);
        return;
      }
      const math::Transform& p = jointTransforms[static_cast<std::size_t>(parent)];
      math::Transform& t = jointTransforms[i];
      if (target == PoseSpace::Character) {
        t = kernels::composeNormalized(p, t);
      } else {
        t = p.inverseTimes(t);
        // Renormalising keeps rounding errors from building up in the rotation.
        t.rotation = normalizedOrIdentity(t.rotation);
      }
    };
    if (target == PoseSpace::Character) {
      // Parents go first, so that p is already in character space: in a chain 0, 1, 2, joint 1
      // becomes T0 * T1 and joint 2 then (T0 * T1) * T2. Joint 0 is skipped because a root has the
      // same transform in both spaces.
      for (std::size_t i = 1; i < n; ++i) convert(i);
    } else {
      // Children go first, while their parent is still in character space; the other order would
      // divide by a parent already made local. With n = 3 this visits 2, then 1.
      for (std::size_t i = n; i-- > 1;) convert(i);
    }
  }
  space = target;
}

// The given mask decides what is missing, not this pose's own flags, and the filled entries are
// not marked set.
bool Pose::fillUnsetFromDefaultPose(const PoseMask& mask, bool fillJoints, bool fillFloats) {
  auto owner = hierarchy.lock();
  if (!owner || !owner->defaultPose) return false;
  const Pose& rest = *owner->defaultPose;
  if (fillJoints && std::find(mask.jointMask.begin(), mask.jointMask.end(), 0) != mask.jointMask.end()) {
    // Converting has to come before the copy, because the default transforms go in as
    // parent-relative ones and must not be converted themselves. A mask without gaps leaves the
    // space as it was.
    convertToSpace(PoseSpace::Local);
    const std::size_t n = std::min({mask.jointMask.size(), jointTransforms.size(), rest.jointTransforms.size()});
    for (std::size_t i = 0; i < n; ++i) {
      if (mask.jointMask[i] == 0) jointTransforms[i] = rest.jointTransforms[i];
    }
  }
  if (fillFloats) {
    const std::size_t n = std::min({mask.floatMask.size(), floatValues.size(), rest.floatValues.size()});
    for (std::size_t i = 0; i < n; ++i) {
      if (mask.floatMask[i] == 0) floatValues[i] = rest.floatValues[i];
    }
  }
  return true;
}

// Copies an entry even if the source has not set it, and leaves this pose's flags alone.
bool Pose::copyMaskedEntries(const PoseMask& mask, const Pose& source) {
  if (!isCompatible(mask) || !isCompatible(source)) return false;
  forEachFlagged(mask.jointMask.data(), nullptr, jointTransforms.size(),
                 [&](std::size_t i) { jointTransforms[i] = source.jointTransforms[i]; });
  forEachFlagged(mask.floatMask.data(), nullptr, floatValues.size(),
                 [&](std::size_t i) { floatValues[i] = source.floatValues[i]; });
  return true;
}

// Takes only what the source has set and the mask, if given, includes, and marks it set here. The
// other entries keep their values and flags.
bool Pose::overlaySetEntries(const Pose& source, const PoseMask* mask) {
  if (!isCompatible(source) || (mask != nullptr && !isCompatible(*mask))) return false;
  forEachFlagged(source.setMask.jointMask.data(), mask != nullptr ? mask->jointMask.data() : nullptr,
                 jointTransforms.size(), [&](std::size_t i) {
                   jointTransforms[i] = source.jointTransforms[i];
                   setMask.jointMask[i] = 1;
                 });
  forEachFlagged(source.setMask.floatMask.data(), mask != nullptr ? mask->floatMask.data() : nullptr,
                 floatValues.size(), [&](std::size_t i) {
                   floatValues[i] = source.floatValues[i];
                   setMask.floatMask[i] = 1;
                 });
  return true;
}

// Can turn flags off but not on; the values under them stay.
bool Pose::restrictToMask(const PoseMask& mask) {
  if (!isCompatible(mask)) return false;
  andFlags(setMask.jointMask.data(), mask.jointMask.data(), setMask.jointMask.data(), setMask.jointMask.size());
  andFlags(setMask.floatMask.data(), mask.floatMask.data(), setMask.floatMask.data(), setMask.floatMask.size());
  return true;
}

// The destination keeps its own space and hierarchy, whereas copyFrom takes over the space as
// well.
bool Pose::copyIfCompatible(Pose& destination) const {
  if (!isCompatible(destination)) return false;
  destination.setMask = setMask;
  destination.jointTransforms = jointTransforms;
  destination.floatValues = floatValues;
  destination.additive = additive;
  return true;
}

// The vectors take on the other pose's sizes, so no fit is required. The hierarchy and handScales
// remain this pose's own.
void Pose::copyFrom(const Pose& other) {
  jointTransforms = other.jointTransforms;
  floatValues = other.floatValues;
  setMask = other.setMask;
  additive = other.additive;
  space = other.space;
}

// This pose may be the larger one; entries past the other's count stay untouched.
bool Pose::copyFlaggedJoints(const Pose& other) {
  if (jointTransforms.size() < other.jointTransforms.size() || floatValues.size() < other.floatValues.size()) {
    return false;
  }
  for (std::size_t i = 0; i < other.jointTransforms.size(); ++i) {
    if (other.setMask.jointMask[i] != 0) {
      jointTransforms[i] = other.jointTransforms[i];
      setMask.jointMask[i] = 1;
    }
  }
  for (std::size_t i = 0; i < other.floatValues.size(); ++i) {
    if (other.setMask.floatMask[i] != 0) {
      floatValues[i] = other.floatValues[i];
      setMask.floatMask[i] = 1;
    }
  }
  return true;
}

void Pose::resetPooled() {
  for (std::size_t i = 0; i < jointTransforms.size(); ++i) {
    if (setMask.jointMask[i] == 1) jointTransforms[i] = math::Transform::identity();
  }
  for (std::size_t i = 0; i < floatValues.size(); ++i) {
    if (setMask.floatMask[i] == 1) floatValues[i] = 0.0f;
  }
  // The flags must go last, because the loops above use them to find the entries to reset.
  clearFlags();
  space = PoseSpace::Local;
}

void Pose::transformRoot(const math::Transform& transform) {
  if (jointTransforms.empty()) {
    KYX_LOG_AS(logger::Level::Warn, "Pose", "Attempted to transform root with no joints in pose");
    return;
  }
  math::Transform& root = jointTransforms.front();
  const math::Transform moved = root.compose(transform);
  if (space == PoseSpace::Local) {
    root = moved;
    return;
  }
  // The delta satisfies delta * root = moved, so applying it to the joints carries the root to its
  // new place and the rest along. With a root at x = 1 moved by 2, the delta is a shift of 2, and
  // a joint at (1, 5, 0) lands at (3, 5, 0). It is computed before the loop because the loop
  // overwrites the root.
  const math::Transform delta = moved.timesInverse(root);
  for (math::Transform& joint : jointTransforms) joint = delta.compose(joint);
}

// Matching is case-sensitive. Model and world are reported as unsupported yet still returned, so
// only unknown text gives nullopt.
std::optional<PoseSpace> parsePoseSpace(std::string_view text) {
  if (text == "local") return PoseSpace::Local;
  if (text == "character") return PoseSpace::Character;
  if (text == "model") {
    KYX_LOG_AS(logger::Level::Critical, "Pose", "The use of pose model space is currently unsupported.");
    return PoseSpace::Model;
  }
  if (text == "world") {
    KYX_LOG_AS(logger::Level::Critical, "Pose", "The use of pose world space is currently unsupported.");
    return PoseSpace::World;
  }
  return std::nullopt;
}

}  // namespace animation
