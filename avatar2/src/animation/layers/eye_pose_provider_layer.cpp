/*
 * Turns tracked eye orientations into yaw and pitch during the step, and into joint rotations
 * during evaluation. A step measures the angles, corrects the yaw for the avatar's own eye spacing
 * when both eyes are tracked, and then clamps. Resolving assets finds the eye joints and prepares
 * the rotations that carry those angles into each joint's local space. Until that has happened the
 * joint indices are -1 and evaluation writes no eye, though the angles are still computed.
 */
#include "animation/layers/eye_pose_provider_layer.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "animation/asset_resolver.h"
#include "animation/hash_name.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "core/math/quaternion.h"
#include "core/profiling/named_scope.h"
#include "animation/service/entity_input.h"
#include "animation/service/rig_state.h"
#include "entities/animation_input_data_component.h"
#include "entities/entity.h"

namespace animation {
namespace {

constexpr glm::vec3 kForward{0.0f, 0.0f, -1.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr float kMaxEyeAngle = 1.553343f;  // 89 degrees
// Cosine and sine of 44.5 degrees, the half angle that a quaternion for an 89 degree turn needs.
constexpr float kCosHalfMaxEyeAngle = 0.71325046f;
constexpr float kSinHalfMaxEyeAngle = 0.70090926f;
constexpr float kDefaultEyeOffset = 0.031f;

const std::array<std::uint64_t, 2> kRtRigEyeJoints = {hashNameCStr("RTRig_L_Eye", kStandardSeed),
                                                      hashNameCStr("RTRig_R_Eye", kStandardSeed)};
const std::array<std::uint64_t, 2> kAvatarEyeJoints = {hashNameCStr("LeftEye_jnt", kStandardSeed),
                                                       hashNameCStr("RightEye_jnt", kStandardSeed)};

// A zero vector comes back as zero, where a plain division would give NaN.
glm::vec3 normalizeOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  return length > 0.0f ? v / length : glm::vec3(0.0f);
}

// Dividing by the squared length makes this the true inverse for quaternions that are not of unit
// length too.
glm::quat inverseOf(const glm::quat& q) {
  const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  return math::quat(-q.x / lengthSquared, -q.y / lengthSquared, -q.z / lengthSquared, q.w / lengthSquared);
}

// The tracked orientation with w made non-negative and limited to 89 degrees.
glm::quat limitedEyeRotation(const kyxAvatar2Quatf& orientation) {
  glm::quat q = math::quat(orientation.x, orientation.y, orientation.z, orientation.w);
  // q and -q are the same rotation; the one with non-negative w turns by at most 180 degrees.
  if (q.w < 0.0f) q = -q;
  // Staying below 90 degrees keeps the gaze in front of the face, so both projections in doStep
  // have a length and the tangents in clampToEllipse stay finite.
  if (math::rotationAngle(q) >= kMaxEyeAngle) {
    const glm::vec3 axis = normalizeOrZero(glm::vec3(q.x, q.y, q.z)) * kSinHalfMaxEyeAngle;
    q = math::quat(axis.x, axis.y, axis.z, kCosHalfMaxEyeAngle);
  }
  return q;
}

}  // namespace

// The rig kind is read once, here, and later decides which pair of joint names doResolveAssets
// looks up.
EyePoseProviderLayer::EyePoseProviderLayer(const avatar::Entity* entity, std::int32_t order)
    : MixerLayer(order, 1), entity_(entity), runtimeRig_(isEntityAlive(entity) && hasResolvedRig(*entity)) {}

EyePoseProviderLayer::~EyePoseProviderLayer() = default;

// Positive yaw is to the left, which is outward for the left eye and inward for the right, so the
// two eyes swap limits. The limits are positive, so a left yaw of -0.27925268 gives -1.
std::array<float, 4> EyePoseProviderLayer::getNormalizedEyeAngles() const {
  const EyeState& left = eyes_[0];
  const EyeState& right = eyes_[1];
  return {left.yaw / (left.yaw >= 0.0f ? limits_.outward : limits_.inward),
          left.pitch / (left.pitch >= 0.0f ? limits_.up : limits_.down),
          right.yaw / (right.yaw >= 0.0f ? limits_.inward : limits_.outward),
          right.pitch / (right.pitch >= 0.0f ? limits_.up : limits_.down)};
}

void EyePoseProviderLayer::doStep(float) {
  KYX_NAMED_SCOPE("EyePoseProviderLayer::doStep");
  const entities::AnimationInputDataComponent* input = animationInputOf(entity_);
  // Without input the eyes keep the angles of the last step.
  if (input == nullptr) return;
  std::array<glm::vec3, 2> horizontal{kForward, kForward};
  for (std::size_t e = 0; e < 2; ++e) {
    const kyxAvatar2EyeState& tracked = input->eyePose.eyes[e];
    EyeState& eye = eyes_[e];
    if (tracked.isValid == 0) {
      eye.valid = false;
      eye.pitch = 0.0f;
      eye.yaw = 0.0f;
      // An untracked eye looks straight ahead from a default place 0.031 to its side of the
      // centre.
      eye.position = kRight * (e == 0 ? -kDefaultEyeOffset : kDefaultEyeOffset);
      continue;
    }
    const glm::vec3 d = math::rotateVector(limitedEyeRotation(tracked.orientation), kForward);
    // Dropping the up component leaves the direction that yaw is measured from; dropping the right
    // component below does the same for pitch.
    horizontal[e] = normalizeOrZero(d - glm::dot(d, kUp) * kUp);
    const glm::vec3 vertical = normalizeOrZero(d - glm::dot(d, kRight) * kRight);
    const float yaw = math::rotationAngle(math::fromToRotation(kForward, horizontal[e]));
    const float pitch = math::rotationAngle(math::fromToRotation(kForward, vertical));
    eye.valid = true;
    // The measured angles carry no sign, so it is taken from the side the gaze points to.
    eye.yaw = glm::dot(d, kRight) < 0.0f ? yaw : -yaw;
    eye.pitch = glm::dot(d, kUp) >= 0.0f ? pitch : -pitch;
    eye.position = {tracked.position.x, tracked.position.y, tracked.position.z};
  }
  // Comes before the clamp because it replaces the yaw. The distance stays 0 until both eye joints
  // have been found.
  if (avatarEyeDistance_ > 0.0f && eyes_[0].valid && eyes_[1].valid) reaimAtVergencePoint(horizontal);
  if (clampEnabled_) {
    clampToEllipse(0);
    clampToEllipse(1);
  }
}

void EyePoseProviderLayer::reaimAtVergencePoint(const std::array<glm::vec3, 2>& horizontal) {
  const glm::vec3& hl = horizontal[0];
  const glm::vec3& hr = horizontal[1];
  const float d = glm::distance(eyes_[0].position, eyes_[1].position);
  // In the horizontal plane with coordinates (x, -z), the tracked eyes sit at (-d/2, 0)
  // and (d/2, 0).
  const float det = hr.x * -hl.z - hl.x * -hr.z;
  // Rays this close to parallel have no usable crossing, so the tracked yaws stay.
  if (std::fabs(det) < 1e-5f) return;
  const float tLeft = hr.z * d / det;
  const float tRight = hl.z * d / det;
  // A crossing behind an eye means the gazes diverge. The negated test also returns on NaN.
  if (!(tLeft > 0.0f && tRight > 0.0f)) return;
  const float px = -d * 0.5f + hl.x * tLeft;
  const float pz = -hl.z * tLeft;
  for (std::size_t e = 0; e < 2; ++e) {
    const float eyeX = (e == 0 ? -0.5f : 0.5f) * avatarEyeDistance_;
    const float dx = px - eyeX;
    // The arc cosine gives only the size of the angle; the sign comes from the side of the eye the
    // point lies on.
    const float c = pz / std::sqrt(dx * dx + pz * pz);
    eyes_[e].yaw = dx >= 0.0f ? -std::acos(c) : std::acos(c);
  }
}

// Works on tangents, with a separate half-axis for each direction. A left eye at yaw 0.4537856 and
// pitch 0.2268928 sits at (1, 1), outside the unit circle; scaling by 0.7071 brings it to about
// 0.332 and 0.162.
void EyePoseProviderLayer::clampToEllipse(std::size_t e) {
  EyeState& eye = eyes_[e];
  const bool left = e == 0;
  // The limit takes the sign of the yaw, so x is never negative and multiplying by the extent
  // later restores the sign.
  const float horizontalLimit = eye.yaw >= 0.0f ? (left ? limits_.outward : limits_.inward)
                                                : -(left ? limits_.inward : limits_.outward);
  const float horizontalExtent = std::tan(horizontalLimit);
  const float verticalExtent = std::tan(eye.pitch > 0.0f ? limits_.up : -limits_.down);
  float x = std::tan(eye.yaw) / horizontalExtent;
  float y = std::tan(eye.pitch) / verticalExtent;
  const float radiusSquared = x * x + y * y;
  if (!(radiusSquared > 1.0f)) return;
  const float scale = 1.0f / std::sqrt(radiusSquared);
  x *= scale;
  y *= scale;
  eye.yaw = std::atan(x * horizontalExtent);
  eye.pitch = std::atan(y * verticalExtent);
}

void EyePoseProviderLayer::doEvaluation(const PoseMask*, Pose& out, const Pose&, PosePool&) {
  KYX_NAMED_SCOPE("EyePoseProviderLayer::doEvaluation");
  // The rest pose of the output's own hierarchy is the starting point; without that
  // hierarchy no joint is set.
  const std::shared_ptr<const Hierarchy> hierarchy = out.hierarchy.lock();
  if (hierarchy && hierarchy->defaultPose) hierarchy->defaultPose->copyIfCompatible(out);
  // Cleared after the copy, so that the eye joints written below are the only ones marked as set.
  out.clearFlags();
  if (!hierarchy || out.jointTransforms.empty()) return;
  for (const EyeState& eye : eyes_) {
    if (eye.jointIndex < 0 || static_cast<std::size_t>(eye.jointIndex) >= out.jointTransforms.size()) continue;
    const glm::quat euler = math::quatFromEuler(eye.pitch, eye.yaw, 0.0f);
    const auto joint = static_cast<std::size_t>(eye.jointIndex);
    // At zero pitch and yaw the product of the two stored rotations is the joint's rest rotation,
    // so eyes looking ahead keep the rest pose.
    out.jointTransforms[joint].rotation =
        math::quatMultiply(math::quatMultiply(eye.preRotation, euler), eye.postRotation);
    out.setMask.jointMask[joint] = 1;
  }
}

void EyePoseProviderLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  // Reset first, so that an early return or a joint that is not found leaves no index from the
  // former hierarchy.
  for (EyeState& eye : eyes_) eye.jointIndex = -1;
  const auto* avatarResolver = dynamic_cast<const IAvatarAssetResolver*>(resolver.get());
  if (avatarResolver == nullptr) return;
  const std::shared_ptr<const Hierarchy> hierarchy = avatarResolver->getHierarchy();
  if (!hierarchy || !hierarchy->defaultPose) return;
  const glm::vec3 forwardAxis(hierarchy->referenceAxis[0], hierarchy->referenceAxis[1], hierarchy->referenceAxis[2]);
  // Turns the rig's own forward axis onto -Z, the direction the eye angles are measured from.
  const glm::quat toRuntimeForward = math::fromToRotation(forwardAxis, kForward);
  const std::array<std::uint64_t, 2>& names = runtimeRig_ ? kRtRigEyeJoints : kAvatarEyeJoints;
  std::array<glm::vec3, 2> restPositions{};
  for (std::size_t e = 0; e < 2; ++e) {
    const std::int32_t joint = hierarchy->findJointIndexByHash(names[e]);
    if (joint < 0 || static_cast<std::size_t>(joint) >= hierarchy->defaultPose->jointTransforms.size()) continue;
    const std::int32_t parentIndex = hierarchy->parents[static_cast<std::size_t>(joint)];
    const math::Transform parent =
        parentIndex >= 0 ? hierarchy->getRestCharacterSpaceTransform(parentIndex) : math::Transform::identity();
    const math::Transform& local = hierarchy->defaultPose->jointTransforms[static_cast<std::size_t>(joint)];
    const glm::quat rest = math::quatMultiply(parent.rotation, local.rotation);
    // The parent's scale, rotation and translation are applied in that order to give the eye's
    // rest position in character space, needed for the distance below.
    restPositions[e] = math::rotateVector(parent.rotation, glm::vec3(parent.scale) * glm::vec3(local.translation)) +
                       glm::vec3(parent.translation);
    eyes_[e].jointIndex = joint;
    eyes_[e].postRotation = math::quatMultiply(toRuntimeForward, rest);
    // Undoes the parent's rotation, because the pose stores rotations relative to the parent.
    eyes_[e].preRotation = inverseOf(math::quatMultiply(toRuntimeForward, parent.rotation));
  }
  if (eyes_[0].jointIndex >= 0 && eyes_[1].jointIndex >= 0)
    avatarEyeDistance_ = glm::distance(restPositions[0], restPositions[1]);
}

}  // namespace animation
