/*
 * Carries a pose across to a host's plain record and back. sizeAppPose points a record into
 * storage the caller owns, copyOutAppPose fills it, and copyInAppPose checks what the host left
 * before it writes to the pose. Sizing has to come first, because copying out writes through the
 * record's pointers and allocates nothing, and the storage must live as long as the record is
 * used. Both copies take their loop bounds from the pose, not from the record.
 */
#include "behavior/nodes/avatar/app_pose_transfer.h"

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "core/math/client_space.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "AppPoseNode";

// Rounds up: 32 entries need one word, 33 need two and 0 need none.
std::size_t bitWords(std::uint32_t count) { return (static_cast<std::size_t>(count) + 31) / 32; }

// A null word array reads as all clear, so a host that drops the bit pointer leaves the entries
// unset. Index 37 is bit 5 of word 1.
bool bitOf(const std::uint32_t* words, std::size_t index) {
  return words != nullptr && ((words[index / 32] >> (index % 32)) & 1u) != 0;
}

// Clears as well as sets, so a reused record keeps no bits from an earlier pose.
void setBit(std::uint32_t* words, std::size_t index, bool set) {
  const std::uint32_t bit = 1u << (index % 32);
  words[index / 32] = set ? (words[index / 32] | bit) : (words[index / 32] & ~bit);
}

// Host and runtime transforms cross through the same client-axes conversion both ways.
kyxAvatar2Transform toHost(const math::Transform& from) {
  kyxAvatar2Transform to{};
  to.position = {from.translation.x, from.translation.y, from.translation.z};
  to.orientation = {from.rotation.x, from.rotation.y, from.rotation.z, from.rotation.w};
  to.scale = {from.scale.x, from.scale.y, from.scale.z};
  math::client_space::convertTransformIfNeeded(to);
  return to;
}

// Taken by value because the conversion works in place and the host's record must stay as it is.
math::Transform fromHost(kyxAvatar2Transform from) {
  math::client_space::convertTransformIfNeeded(from);
  math::Transform to;
  // The glm constructor takes w first, while the host order is x, y, z, w.
  to.rotation = glm::quat(from.orientation.w, from.orientation.x, from.orientation.y, from.orientation.z);
  to.translation = glm::vec4(from.position.x, from.position.y, from.position.z, 1.0f);
  to.scale = glm::vec4(from.scale.x, from.scale.y, from.scale.z, 1.0f);
  return to;
}

struct Counts {
  std::uint32_t joints = 0;
  std::uint32_t floats = 0;
};

// While the hierarchy lives, its counts bound the copies, so the pose arrays must be at least that
// long; once it has expired, the array sizes stand in.
Counts countsOf(const animation::Pose& pose) {
  const std::shared_ptr<const animation::Hierarchy> hierarchy = pose.hierarchy.lock();
  if (!hierarchy)
    return {static_cast<std::uint32_t>(pose.jointTransforms.size()),
            static_cast<std::uint32_t>(pose.floatValues.size())};
  return {static_cast<std::uint32_t>(hierarchy->getJointCount()),
          static_cast<std::uint32_t>(hierarchy->getFloatCount())};
}

}  // namespace

void sizeAppPose(AppPoseStorage& storage, kyxAvatar2AppPose& record, std::uint32_t jointCount,
                 std::uint32_t floatCount) {
  storage.joints.assign(jointCount, kyxAvatar2Transform{});
  storage.jointSetBits.assign(bitWords(jointCount), 0u);
  storage.floats.assign(floatCount, 0.0f);
  storage.floatSetBits.assign(bitWords(floatCount), 0u);
  // The pointers are taken after the assigns, which may reallocate. Sizing again can therefore
  // invalidate pointers copied from the record earlier.
  record = {};
  record.jointCount = jointCount;
  record.joints = storage.joints.data();
  record.jointSetBits = storage.jointSetBits.data();
  record.floatCount = floatCount;
  record.floats = storage.floats.data();
  record.floatSetBits = storage.floatSetBits.data();
}

bool copyOutAppPose(const animation::Pose& pose, kyxAvatar2AppPose& record) {
  // Tested before the first write, so a refused pose leaves the record untouched.
  if (pose.space != animation::PoseSpace::Local && pose.space != animation::PoseSpace::Character) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Only Local or Character space posesa are valid.");
    return false;
  }
  const Counts counts = countsOf(pose);
  record.space = pose.space == animation::PoseSpace::Local ? 0u : 1u;
  record.jointCount = counts.joints;
  for (std::size_t j = 0; j < counts.joints; ++j) {
    record.joints[j] = toHost(pose.jointTransforms[j]);
    setBit(record.jointSetBits, j, pose.setMask.jointMask[j] != 0);
  }
  record.floatCount = counts.floats;
  for (std::size_t f = 0; f < counts.floats; ++f) {
    record.floats[f] = pose.floatValues[f];
    setBit(record.floatSetBits, f, pose.setMask.floatMask[f] != 0);
  }
  return true;
}

bool copyInAppPose(const kyxAvatar2AppPose& record, animation::Pose& pose) {
  const Counts counts = countsOf(pose);
  // All the checks come before the first write, so a refused record leaves the pose as it was.
  if (record.jointCount != counts.joints) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Joint count cannot be changed by app.");
    return false;
  }
  if (record.floatCount != counts.floats) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Float count cannot be changed by app.");
    return false;
  }
  if ((counts.joints > 0 && record.joints == nullptr) || (counts.floats > 0 && record.floats == nullptr)) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "The app pose lost its transforms or values.");
    return false;
  }
  if (record.space > 1) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Only Local or Object space posesa are valid.");
    return false;
  }
  // The host may answer in the other space than it was given. The pose is relabelled, not
  // converted, so the transforms must already be in the space the record names.
  pose.space = record.space == 0 ? animation::PoseSpace::Local : animation::PoseSpace::Character;
  for (std::size_t j = 0; j < counts.joints; ++j) {
    pose.jointTransforms[j] = fromHost(record.joints[j]);
    pose.setMask.jointMask[j] = bitOf(record.jointSetBits, j) ? 1 : 0;
  }
  for (std::size_t f = 0; f < counts.floats; ++f) {
    pose.floatValues[f] = record.floats[f];
    pose.setMask.floatMask[f] = bitOf(record.floatSetBits, f) ? 1 : 0;
  }
  return true;
}

}  // namespace avatar::behavior
