/*
 * Resolves joint definitions given by name into records of joint indices and rest rotations, then
 * uses those records to rewrite rotations, and for shared-out twists also translations and scales,
 * in a local-space pose. Names and rest data are looked up once in build, so apply works from
 * stored indices and needs a pose whose joints are in the same order as the hierarchy used to
 * build. A record writes into the pose in place, so one applied later sees the result of one
 * applied earlier.
 */
#include "animation/procedural_joint.h"

#include <cmath>

#include "animation/hierarchy.h"
#include "animation/pose.h"

namespace animation {
namespace {

const glm::quat kIdentity(1, 0, 0, 0);

// The negated comparison also turns away a NaN length, which a plain length <= 0 test would let
// through.
std::optional<glm::vec3> unitAxis(const glm::vec3& axis) {
  const float length = glm::length(axis);
  if (!(length > 0.0f) || !std::isfinite(length)) return std::nullopt;
  return axis / length;
}

// The character rotation of a joint: the pose's rotation where it is set, the rest one
// elsewhere (everywhere without a pose).
glm::quat characterRotation(const Pose* pose, const Hierarchy& hierarchy, std::int32_t joint) {
  const auto& rest = hierarchy.defaultPose->jointTransforms;
  glm::quat rotation = kIdentity;
  // Walks from the joint up to the root and multiplies each ancestor on the left, so joint 5 under
  // 2 under 0 gives r0 * r2 * r5.
  for (std::int32_t k = joint; k >= 0; k = hierarchy.parents[static_cast<std::size_t>(k)]) {
    const auto index = static_cast<std::size_t>(k);
    const bool set = pose != nullptr && pose->setMask.jointMask[index] != 0;
    rotation = (set ? pose->jointTransforms[index].rotation : rest[index].rotation) * rotation;
  }
  return rotation;
}

// The twist about the axis of a rotation relative to its rest.
glm::quat twistAbout(const glm::quat& delta, const glm::vec3& axis) {
  // Keeps the part of the rotation that turns about the axis: for axis (1, 0, 0) the y and z parts
  // drop out and (w, x, 0, 0) is normalised.
  const glm::quat twist(delta.w, delta.x * axis.x, delta.y * axis.y, delta.z * axis.z);
  const float length = glm::length(twist);
  // A half turn about a perpendicular axis leaves nothing to normalise, and then counts as no
  // twist.
  return length > 0.0f ? twist / length : kIdentity;
}

bool isSet(const Pose& pose, std::int32_t joint) {
  return joint >= 0 && static_cast<std::size_t>(joint) < pose.setMask.jointMask.size() &&
         pose.setMask.jointMask[static_cast<std::size_t>(joint)] != 0;
}

void mark(std::vector<std::uint8_t>& mask, std::int32_t joint) {
  if (joint >= 0 && static_cast<std::size_t>(joint) < mask.size()) mask[static_cast<std::size_t>(joint)] = 1;
}

}  // namespace

std::optional<ProceduralJoint> ProceduralJoint::build(const ProceduralJointDef& definition, const Hierarchy& hierarchy) {
  const auto& rest = hierarchy.defaultPose->jointTransforms;
  const auto find = [&hierarchy](const std::string& name) { return hierarchy.findJointIndex(name); };
  if (const auto* blend = std::get_if<BlendJointDef>(&definition)) {
    const std::int32_t a = find(blend->a), b = find(blend->b), c = find(blend->c);
    if (a < 0 || b < 0 || c < 0) return std::nullopt;
    // Chosen so that at rest c's rotation times the offset equals a's; apply uses it to tell where
    // a would point had it moved rigidly with c.
    const glm::quat offset =
        glm::inverse(characterRotation(nullptr, hierarchy, c)) * characterRotation(nullptr, hierarchy, a);
    return ProceduralJoint(BlendJoint{a, b, c, blend->weight, offset});
  }
  if (const auto* distribution = std::get_if<TwistDistributionDef>(&definition)) {
    const std::int32_t joint = find(distribution->joint);
    const auto axis = unitAxis(distribution->axis);
    if (joint < 0 || !axis) return std::nullopt;
    const math::Transform& driver = rest[static_cast<std::size_t>(joint)];
    // Signed length along the axis, so a bone that points against it still gives positive ratios
    // for joints lying on it.
    const float driverLength = glm::dot(*axis, glm::vec3(driver.translation));
    TwistDistributionJoint record{joint, hierarchy.parents[static_cast<std::size_t>(joint)], *axis,
                                  glm::inverse(driver.rotation), {}};
    for (const std::string& name : distribution->twistJoints) {
      const std::int32_t twist = find(name);
      // One unknown twist joint fails the whole record rather than leaving a gap in the sharing.
      if (twist < 0) return std::nullopt;
      const math::Transform& twistRest = rest[static_cast<std::size_t>(twist)];
      // The joint's rest position as a fraction of the bone: 0.1 along a driver of 0.4 gives 0.25.
      // It is not clamped, and a driver with no length along the axis gives 0.
      const float ratio = driverLength != 0.0f ? glm::dot(*axis, glm::vec3(twistRest.translation)) / driverLength : 0.0f;
      record.twistJoints.push_back({twist, ratio, twistRest.rotation});
    }
    return ProceduralJoint(std::move(record));
  }
  const auto& transfer = std::get<TwistTransferDef>(definition);
  const std::int32_t a = find(transfer.a), b = find(transfer.b);
  const auto axis = unitAxis(transfer.axis);
  if (a < 0 || b < 0 || !axis) return std::nullopt;
  return ProceduralJoint(TwistTransferJoint{a, b, *axis, glm::inverse(rest[static_cast<std::size_t>(a)].rotation)});
}

void ProceduralJoint::markJoints(std::vector<std::uint8_t>& mask) const {
  if (const auto* blend = std::get_if<BlendJoint>(&record_)) {
    for (std::int32_t joint : {blend->a, blend->b, blend->c}) mark(mask, joint);
  } else if (const auto* distribution = std::get_if<TwistDistributionJoint>(&record_)) {
    // The twist joints are outputs that apply marks as set itself, so they are not requested here.
    mark(mask, distribution->joint);
  } else {
    const auto& transfer = std::get<TwistTransferJoint>(record_);
    mark(mask, transfer.a);
    mark(mask, transfer.b);
  }
}

void ProceduralJoint::apply(Pose& pose) const {
  // Only the blend reads the hierarchy: the twists need not take (and let go of) a
  // reference to it, only that it is still there.
  if (pose.hierarchy.expired()) return;
  auto& transforms = pose.jointTransforms;
  if (const auto* blend = std::get_if<BlendJoint>(&record_)) {
    // The last owner may let go between the expired() test and this call, so the lock is checked
    // again.
    const auto hierarchy = pose.hierarchy.lock();
    if (!hierarchy) return;
    if (!isSet(pose, blend->a) || !isSet(pose, blend->b) || !isSet(pose, blend->c)) return;
    const glm::quat ka = characterRotation(&pose, *hierarchy, blend->a);
    const glm::quat kc = characterRotation(&pose, *hierarchy, blend->c);
    // q and -q are the same rotation, so the sign of ka is picked to blend along the shorter arc.
    // Weight 0 follows c, weight 1 follows a.
    const glm::quat target = glm::slerp(kc * blend->restOffset, glm::dot(kc * blend->restOffset, ka) < 0.0f ? -ka : ka,
                                        blend->weight);
    // Taking ka off the left makes the target local to a, so with a as b's parent, b ends up at
    // the target in character space.
    transforms[static_cast<std::size_t>(blend->b)].rotation = glm::inverse(ka) * target;
  } else if (const auto* distribution = std::get_if<TwistDistributionJoint>(&record_)) {
    if (!isSet(pose, distribution->joint)) return;
    // A copy, so writes to the twist joints below cannot change the driver's values halfway
    // through the loop.
    const math::Transform driver = transforms[static_cast<std::size_t>(distribution->joint)];
    const glm::quat twist = twistAbout(distribution->restInverse * driver.rotation, distribution->axis);
    const float along = glm::dot(distribution->axis, glm::vec3(driver.translation));
    for (const auto& e : distribution->twistJoints) {
      math::Transform& out = transforms[static_cast<std::size_t>(e.joint)];
      // A negative w is flipped to take the shorter way round; a 90 degree twist at ratio 0.5 then
      // adds 45 degrees to the rest rotation.
      out.rotation = e.restRotation * glm::slerp(kIdentity, twist.w < 0.0f ? -twist : twist, e.ratio);
      // Follows the driver's current length, not the rest one: ratio 0.5 with 0.3 along x puts the
      // joint at (0.15, 0, 0).
      out.translation = glm::vec4(distribution->axis * (e.ratio * along), 1.0f);
      if (distribution->parent >= 0) {
        // Scale runs from the parent's at ratio 0 to the driver's at ratio 1. A driver without a
        // parent leaves the scale as it was.
        const glm::vec3 parentScale(transforms[static_cast<std::size_t>(distribution->parent)].scale);
        out.scale = glm::vec4((1.0f - e.ratio) * parentScale + e.ratio * glm::vec3(driver.scale), 1.0f);
      }
      pose.setMask.jointMask[static_cast<std::size_t>(e.joint)] = 1;
    }
  } else {
    const auto& transfer = std::get<TwistTransferJoint>(record_);
    if (!isSet(pose, transfer.a) || !isSet(pose, transfer.b)) return;
    math::Transform& a = transforms[static_cast<std::size_t>(transfer.a)];
    const glm::quat twist = twistAbout(transfer.restInverse * a.rotation, transfer.axis);
    // The twist comes off on the right of a and goes on the left of b. If b is a's child the two
    // cancel, so b keeps its character rotation while a loses the twist.
    a.rotation = a.rotation * glm::inverse(twist);
    math::Transform& b = transforms[static_cast<std::size_t>(transfer.b)];
    b.rotation = twist * b.rotation;
  }
}

}  // namespace animation
