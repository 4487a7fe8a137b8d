/*
 * Preserves where a wrist sits relative to other body parts while the pose's proportions change.
 * The constructor resolves names to joints, channels and volumes; updateWeights() turns float
 * channels into blend weights, and record() stores the wrist's rotation, direction and relative
 * distance for each weighted space. apply() rebuilds the local wrist transform from those values
 * and the pose it is given. Weights must be updated before record() and left alone until apply(),
 * since record() skips spaces of negligible weight. updateArmScale() affects apply() through the
 * size of the shell around a volume.
 */
#include "rig/wrist_space_switch.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "animation/hash_name.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "core/math/quaternion.h"

namespace runtime_rig {
namespace {

constexpr std::uint64_t hashOf(const char* name) { return animation::hashNameCStr(name, animation::kStandardSeed); }

// Markers rather than skeleton names: addTargets() compares against them before it searches the
// volumes.
constexpr std::uint64_t kRootSpace = hashOf("(root)");
constexpr std::uint64_t kParentSpace = hashOf("(parent)");
constexpr std::uint64_t kAllVolumes = hashOf("(all)");

struct ChannelRow {
  std::uint64_t channel;
  std::uint64_t target;
};
struct WristRow {
  std::uint64_t wrist;
  std::array<ChannelRow, 4> channels;
};

// The order of the channels matters: updateWeights() gives missing weight to the second item,
// which is the parent space when every channel of the row is found.
const std::array<WristRow, 2>& wristTable() {
  static const std::array<WristRow, 2> table{{
      {hashOf("RTRig_L_Wrist"),
       {{{hashOf("space_wrist_L_root"), kRootSpace},
         {hashOf("space_wrist_L_FK"), kParentSpace},
         {hashOf("space_wrist_L_chest"), kAllVolumes},
         {hashOf("space_wrist_L_head"), hashOf("RTRig_Head")}}}},
      {hashOf("RTRig_R_Wrist"),
       {{{hashOf("space_wrist_R_root"), kRootSpace},
         {hashOf("space_wrist_R_FK"), kParentSpace},
         {hashOf("space_wrist_R_chest"), kAllVolumes},
         {hashOf("space_wrist_R_head"), hashOf("RTRig_Head")}}}},
  }};
  return table;
}

constexpr float kMinWeight = 1e-5f;
constexpr float kMinDirection = 1e-4f;

glm::quat conjugate(const glm::quat& q) { return math::quat(-q.x, -q.y, -q.z, q.w); }

// A zero quaternion, such as a blend that cancels out, becomes the identity instead of a division
// by zero.
glm::quat normalizedOr(const glm::quat& q) {
  const float length = glm::length(q);
  return length > 0.0f ? q / length : math::quat(0.0f, 0.0f, 0.0f, 1.0f);
}

// Vectors shorter than the minimum yield +Y, so a wrist at the very centre of a volume still gets
// a direction.
glm::vec3 unitOr(const glm::vec3& v, float minimum) {
  const float length = glm::length(v);
  return length < minimum ? glm::vec3(0.0f, 1.0f, 0.0f) : v / length;
}

// The space frame B moved onto the volume's offset (its scale kept), and the volume size.
void placeOnVolume(math::Transform& frame, const animation::NamedTransform* volume, glm::vec3& size) {
  // Without a volume the frame stays on the joint and a unit size is used, a sphere of radius 0.5.
  if (volume == nullptr) {
    size = glm::vec3(1.0f);
    return;
  }
  const math::Transform& offset = volume->transform;
  frame.translation = glm::vec4(glm::vec3(frame.translation) +
                                    math::rotateVector(frame.rotation, glm::vec3(frame.scale) * glm::vec3(offset.translation)),
                                1.0f);
  frame.rotation = math::quatMultiply(frame.rotation, offset.rotation);
  size = glm::vec3(offset.scale);
}

// Walks from a up to b and puts each parent on the left: for the chain 0, 1, 2 with a = 2 and b =
// 0 the result is local 1 composed with local 2. Equal joints give the identity; if b is not an
// ancestor the walk ends above the root.
math::Transform relativeTo(const animation::Pose& pose, const std::vector<std::int32_t>& parents, std::int32_t a,
                           std::int32_t b) {
  math::Transform result = math::Transform::identity();
  for (std::int32_t d = a; d != b && d >= 0 && d < static_cast<std::int32_t>(parents.size());
       d = parents[static_cast<std::size_t>(d)]) {
    result = pose.jointTransforms[static_cast<std::size_t>(d)].compose(result);
  }
  return result;
}

// The size check is what lets record() and apply() index the pose with joint numbers taken from
// the source hierarchy.
bool fits(const animation::Pose& pose, const animation::Hierarchy& hierarchy) {
  return pose.space == animation::PoseSpace::Local && pose.jointTransforms.size() == hierarchy.parents.size();
}

}  // namespace

// The pose holds its hierarchy weakly, so an expired one yields the identity.
math::Transform relativeTransform(const animation::Pose& pose, std::int32_t a, std::int32_t b) {
  const auto hierarchy = pose.hierarchy.lock();
  if (!hierarchy) return math::Transform::identity();
  return relativeTo(pose, hierarchy->parents, a, b);
}

WristSpaceSwitch::WristSpaceSwitch(const animation::Hierarchy& source, const animation::Hierarchy& target)
    : source_(&source), target_(&target) {
  // Space targets keep pointers to elements of this vector, so it is filled completely before any
  // target is created and must not grow or move afterwards. Its entries in turn point into both
  // hierarchies, which must outlive this object.
  volumes_.reserve(source.namedTransforms.size());
  for (const animation::NamedTransform& volume : source.namedTransforms) {
    // A volume of the same name in the target hierarchy is preferred. record() measures against
    // the source volume and apply() rebuilds on the chosen one, which carries the wrist over to
    // the new body shape.
    const animation::NamedTransform* chosen = &volume;
    for (const animation::NamedTransform& candidate : target.namedTransforms) {
      if (candidate.nameHash == volume.nameHash) {
        chosen = &candidate;
        break;
      }
    }
    const std::int32_t joint = source.findJointIndexByHash(volume.jointHash);
    // A volume whose joint is not found is attached to joint 0.
    volumes_.push_back({&volume, chosen, joint < 0 ? 0 : joint});
  }
  const auto rig = animation::getRtRigHierarchy();
  // For another skeleton wrists_ stays empty, which turns the update, record and apply loops into
  // no-ops.
  if (!rig || !source.isSameHierarchy(*rig)) return;
  for (const WristRow& row : wristTable()) {
    const std::int32_t joint = source.findJointIndexByHash(row.wrist);
    if (joint < 0) continue;
    Wrist wrist{joint, source.parents[static_cast<std::size_t>(joint)], {}};
    for (const ChannelRow& channel : row.channels) {
      const std::int32_t index = source.findFloatIndexByHash(channel.channel);
      if (index < 0) continue;
      SpaceItem item{index, {}};
      addTargets(wrist, channel.target, item);
      wrist.items.push_back(std::move(item));
    }
    // Keeps one entry per joint: a later row replaces an earlier one that resolved to the same
    // wrist.
    std::erase_if(wrists_, [&](const Wrist& known) { return known.joint == joint; });
    wrists_.push_back(std::move(wrist));
  }
}

void WristSpaceSwitch::addTargets(const Wrist& wrist, std::uint64_t targetHash, SpaceItem& item) const {
  const auto volumeTarget = [&](const VolumeRef& ref) {
    // The common ancestor is where both relative chains end, so movement above it has no
    // influence.
    item.targets.push_back({ref.joint, source_->findCommonAncestor(wrist.joint, ref.joint), &ref});
  };
  if (targetHash == kRootSpace) {
    item.targets.push_back({0, 0});
  } else if (targetHash == kParentSpace) {
    item.targets.push_back({wrist.parent, wrist.parent});
  } else if (targetHash == kAllVolumes) {
    for (const VolumeRef& ref : volumes_) volumeTarget(ref);
  } else {
    // A named space matches a volume by its own name or its joint's name, and the first match
    // wins. Without a match the item has no targets and apply() leaves it out.
    for (const VolumeRef& ref : volumes_) {
      if (ref.sourceVolume->nameHash == targetHash || ref.sourceVolume->jointHash == targetHash) {
        volumeTarget(ref);
        break;
      }
    }
  }
}

void WristSpaceSwitch::updateArmScale(const animation::Pose& pose) {
  if (!source_->defaultPose || !fits(pose, *source_)) return;
  for (Wrist& wrist : wrists_) {
    const auto j = static_cast<std::size_t>(wrist.joint);
    const float rest = glm::length(glm::vec3(source_->defaultPose->jointTransforms[j].translation));
    const float current = glm::length(glm::vec3(pose.jointTransforms[j].translation));
    // A collapsed or missing length keeps the previous scale. Otherwise a rest length of 0.2 and a
    // current one of 0.25 give 1.25.
    if (current <= 0.001f || rest <= 0.0f) continue;
    for (SpaceItem& item : wrist.items) item.armScale = current / rest;
  }
}

void WristSpaceSwitch::updateWeights(const animation::Pose& pose) {
  for (Wrist& wrist : wrists_) {
    if (wrist.items.empty()) continue;
    float sum = 0.0f;
    for (SpaceItem& item : wrist.items) {
      const auto channel = static_cast<std::size_t>(item.floatChannel);
      const float value = channel < pose.floatValues.size() ? pose.floatValues[channel] : 0.0f;
      item.weight = value > 0.0f ? value : 0.0f;  // NaN counts as 0 too
      sum += item.weight;
    }
    // Weak channels are topped up to a sum of 0.5 before normalizing. Four items of 0.2, 0, 0, 0
    // become 0.2, 0.3, 0, 0 and then 0.4, 0.6, 0, 0, so the divisor cannot be zero.
    if (sum < 0.5f) {
      wrist.items[wrist.items.size() > 1 ? 1 : 0].weight += 0.5f - sum;
      sum = 0.5f;
    }
    for (SpaceItem& item : wrist.items) item.weight /= sum;
  }
}

void WristSpaceSwitch::record(const animation::Pose& pose) {
  if (!fits(pose, *source_)) return;
  for (Wrist& wrist : wrists_) {
    const math::Transform& local = pose.jointTransforms[static_cast<std::size_t>(wrist.joint)];
    for (SpaceItem& item : wrist.items) {
      if (item.weight <= kMinWeight) continue;
      for (SpaceTarget& target : item.targets) {
        if (target.spaceJoint == -1) continue;
        // Here a is the wrist's parent and b the space, both seen from the reference joint; q, p
        // and s then convert from the parent's frame to the space's frame.
        const math::Transform a = relativeTo(pose, source_->parents, wrist.parent, target.referenceJoint);
        math::Transform b = relativeTo(pose, source_->parents, target.spaceJoint, target.referenceJoint);
        glm::vec3 size;
        placeOnVolume(b, target.volume ? target.volume->sourceVolume : nullptr, size);
        const glm::quat q = normalizedOr(math::quatMultiply(conjugate(b.rotation), a.rotation));
        const glm::vec3 p = math::rotateVector(conjugate(b.rotation), glm::vec3(a.translation - b.translation)) /
                            glm::vec3(b.scale);
        const glm::vec3 s = glm::vec3(a.scale) / glm::vec3(b.scale);
        target.rotation = math::quatMultiply(q, local.rotation);
        const glm::vec3 x = math::rotateVector(q, glm::vec3(local.translation) * s) + p;
        // Dividing by the size maps the ellipsoid to a sphere, so the direction is independent of
        // the volume's proportions.
        const glm::vec3 dir = unitOr(x / size, kMinDirection);
        target.direction = glm::vec4(0.5f * dir, 0.0f);
        const glm::vec3 inner = 0.5f * dir * size;
        const glm::vec3 outward = unitOr(inner / (size + 0.5f), kMinDirection);
        const glm::vec3 outer = 0.5f * (size + 0.5f) * outward;
        const float innerLength = glm::length(inner);
        const glm::vec3 m = inner / innerLength;
        // The fraction is 1 on the volume's surface, 0 on the shell around it, above 1 inside and
        // negative beyond the shell. For size 1 and a wrist at distance 0.6 the surface is at 0.5,
        // the shell at 0.75, and the result is 0.15 / 0.25 = 0.6.
        target.radialFraction = (glm::dot(outer, m) - glm::dot(x, m)) / (glm::dot(outer, m) - innerLength);
      }
    }
  }
}

void WristSpaceSwitch::apply(animation::Pose& pose) const {
  if (!fits(pose, *source_)) return;
  for (const Wrist& wrist : wrists_) {
    const auto w = static_cast<std::size_t>(wrist.joint);
    const math::Transform current = pose.jointTransforms[w];
    glm::vec4 rotation(0.0f);
    glm::vec3 position(0.0f);
    glm::vec3 scale(0.0f);
    float used = 0.0f;
    for (const SpaceItem& item : wrist.items) {
      if (item.weight < kMinWeight) continue;
      glm::vec4 itemRotation(0.0f);
      glm::vec3 itemPosition(0.0f);
      glm::vec3 itemScale(0.0f);
      float total = 0.0f;
      for (const SpaceTarget& target : item.targets) {
        if (target.spaceJoint == -1) continue;
        // A space that is the wrist's own parent needs no conversion: the present local transform
        // is already the answer and enters with weight 1.
        if (target.spaceJoint == wrist.parent) {
          itemRotation += glm::vec4(current.rotation.x, current.rotation.y, current.rotation.z, current.rotation.w);
          itemPosition += glm::vec3(current.translation);
          itemScale += glm::vec3(current.scale);
          total += 1.0f;
          continue;
        }
        const math::Transform a = relativeTo(pose, source_->parents, wrist.parent, target.referenceJoint);
        math::Transform b = relativeTo(pose, source_->parents, target.spaceJoint, target.referenceJoint);
        glm::vec3 size;
        placeOnVolume(b, target.volume ? target.volume->chosenVolume : nullptr, size);
        // The shell grows with the arm. At fraction 0.6 and size 1, arm scale 1 returns distance
        // 0.6, while arm scale 2 moves the shell to 1.0 and gives 0.7, doubling the gap to the
        // surface.
        const float shell = 0.5f * item.armScale;
        const glm::vec3 inner = size * glm::vec3(target.direction);
        const glm::vec3 outward = unitOr(inner / (size + shell), kMinDirection);
        const glm::vec3 outer = 0.5f * (size + shell) * outward;
        const glm::vec3 x = outer + target.radialFraction * (inner - outer);
        // Nearer volumes count more: the weight is 2 on the surface, 1 on the shell and falls
        // toward 0 farther out.
        const float weight = std::exp2(target.radialFraction);
        const glm::quat between = normalizedOr(math::quatMultiply(conjugate(a.rotation), b.rotation));
        const glm::quat r = math::quatMultiply(between, target.rotation);
        const glm::vec3 p = math::rotateVector(between, x * (glm::vec3(b.scale) / glm::vec3(a.scale))) +
                            math::rotateVector(conjugate(a.rotation), glm::vec3(b.translation - a.translation)) /
                                glm::vec3(a.scale);
        itemRotation += weight * glm::vec4(r.x, r.y, r.z, r.w);
        itemPosition += weight * p;
        itemScale += weight * (glm::vec3(b.scale) / glm::vec3(a.scale));
        total += weight;
      }
      // An item with no usable target (its volume is missing) is left out of the blend.
      if (total <= 0.0f) continue;
      const glm::quat itemQuat =
          normalizedOr(math::quat(itemRotation.x, itemRotation.y, itemRotation.z, itemRotation.w) / total);
      rotation += item.weight * glm::vec4(itemQuat.x, itemQuat.y, itemQuat.z, itemQuat.w);
      position += item.weight * itemPosition / total;
      scale += item.weight * itemScale / total;
      used += item.weight;
    }
    // Dividing by the weight actually used makes up for items left out: if 0.4 of the weight has
    // no target, the remaining 0.6 still yields a full position. With nothing used the wrist keeps
    // its transform.
    if (used <= 0.0f) continue;
    math::Transform& out = pose.jointTransforms[w];
    out.rotation = normalizedOr(math::quat(rotation.x, rotation.y, rotation.z, rotation.w));
    out.translation = glm::vec4(position / used, 1.0f);
    out.scale = glm::vec4(scale / used, 1.0f);
    // The joint is flagged as set in the pose's mask when the mask is long enough to hold it.
    if (w < pose.setMask.jointMask.size()) pose.setMask.jointMask[w] = 1;
  }
}

}  // namespace runtime_rig
