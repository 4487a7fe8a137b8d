/*
 * Moves a pair of cones on the floor beneath the chest. An update with a new pose and a body
 * derives a goal and a cone tip from the chest, lets follow move the foot towards the goal by a
 * damped spring, and writes the tip joint, transform and base record from the result. The flag
 * reset_ links updates: one without a new pose sets it, and follow then jumps instead of
 * springing.
 */
#include "components/base_component.h"

#include "components/body_component.h"
#include "materials/material_texture_ids.h"
#include "messages/avatar_specification.h"

namespace kyxavatar {
namespace {

// The base jumps instead of springing beyond this squared distance, leaves its rest
// beyond 0.25 and settles below a speed of 0.01.
constexpr float kSnapDistanceSquared = 20;
constexpr float kUnsettleDistanceSquared = 0.0625f;
constexpr float kSettleSpeedSquared = 0.0001f;
constexpr float kConeHeight = 0.85f;
constexpr float kMinimumConeHeight = 1.1920929e-7f;  // 2^-23

AvatarSkinnedBindPose conePose(Vector3 top, Vector3 topScale) {
  AvatarSkinnedBindPose pose{};
  pose.jointCount = 2;
  pose.jointTransform[0] = kIdentityTransform;
  pose.jointParents[0] = -1;
  pose.jointNames[0] = "base";
  pose.jointTransform[1] = makeTransform(top, {});
  pose.jointTransform[1].scale[0] = topScale.x, pose.jointTransform[1].scale[1] = topScale.y;
  pose.jointTransform[1].scale[2] = topScale.z;
  pose.jointParents[1] = 0;
  pose.jointNames[1] = "top";
  return pose;
}

float lengthSquared(Vector3 v) { return dot(v, v); }

}  // namespace

AvatarBaseComponent::AvatarBaseComponent(const AvatarSpecification& specification, AssetIdSet& referenced)
    : AvatarComponent("base") {
  const SpecificationAssetIds& ids = specification.ids();
  const auto& materials = specification.v1().materials();
  const AvatarMaterialData cone = materialData(materials[AvatarMaterialV1Parameters::kBaseCone]);
  const AvatarMaterialData firstPerson = materialData(materials[AvatarMaterialV1Parameters::kFirstPersonBaseCone]);
  cone_ = appendRenderPart(std::make_unique<AvatarSkinnedMeshRenderPart>(cone, 2, ids[kBaseConeMesh],
                                                                         conePose({0, 1.5f, 0}, {1, 1, 1})));
  firstPersonCone_ = appendRenderPart(std::make_unique<AvatarSkinnedMeshRenderPart>(
      firstPerson, 1, ids[kFirstPersonBaseConeMesh], conePose({0, 0.05f, 0}, {1.5f, 1, 1.5f})));
  addId(referenced, ids[kBaseConeMesh]);
  addId(referenced, ids[kFirstPersonBaseConeMesh]);
  CollectMaterialTextureIds(cone, referenced);
  CollectMaterialTextureIds(firstPerson, referenced);
  // addId keeps 0 out, but the texture ids come in by another way, so a 0 is taken out at the end.
  referenced.erase(0);
  baseRecord_.componentRecord = &record();
}

void AvatarBaseComponent::setBasePosition(Vector3 position) {
  baseRecord_.basePosition[0] = position.x, baseRecord_.basePosition[1] = position.y;
  baseRecord_.basePosition[2] = position.z;
}

void AvatarBaseComponent::update(bool bodyPoseNew, const AvatarBodyComponent* body, float deltaTime) {
  if (!bodyPoseNew) {
    reset_ = true;
    return;
  }
  if (body == nullptr) {
    const Vector3 p = customSet_ ? customPosition_
                                 : Vector3{baseRecord_.basePosition[0], baseRecord_.basePosition[1],
                                           baseRecord_.basePosition[2]};
    record().transform = makeTransform(p, {});
    setBasePosition(p);
    reset_ = false;
    return;
  }
  const Vector3 c = body->chestPosition();
  const Vector3 goal = customSet_ ? customPosition_ : Vector3{c.x, 0, c.z};
  const Vector3 top = goal + (c - goal) * kConeHeight;
  // A chest at height 1.2 over a goal on the floor puts the tip at 1.02. With the chest at or
  // below the goal, or a NaN height, both cones are hidden and position_ stays as it is.
  if (!(top.y - goal.y > kMinimumConeHeight)) {
    cone_->setVisibilityMask(0);
    firstPersonCone_->setVisibilityMask(0);
  } else {
    cone_->setVisibilityMask(2);
    firstPersonCone_->setVisibilityMask(1);
    follow(goal, deltaTime);
  }
  const Quaternion yaw = body->slowYaw();
  // Foot and yaw are applied by the transform below, so the tip is given relative to them. It
  // tracks the chest at once even while the foot lags behind.
  cone_->setJointTransform(makeTransform(rotate(top - position_, inverse(yaw)), {}), 1);
  record().transform = makeTransform(position_, yaw);
  setBasePosition(position_);
  reset_ = false;
}

void AvatarBaseComponent::follow(Vector3 goal, float deltaTime) {
  if (reset_ || customSet_) {
    target_ = position_ = goal;
    velocity_ = {};
    settled_ = true;
    return;
  }
  // At rest target_ keeps its old value, so small moves of the chest do not drag the base along.
  if (!settled_) target_ = goal;
  if (lengthSquared(target_ - position_) > kSnapDistanceSquared) {
    position_ = target_;
    velocity_ = {};
  } else {
    // Velocity changes first and the new value moves the position. From rest, 1 away with a step
    // of 0.01, the speed becomes 0.16 and the move 0.0016. Damping of 2 * 4 against stiffness 16
    // is critical, so the spring does not swing past by design.
    velocity_ = velocity_ + ((target_ - position_) * stiffness_ - velocity_ * (2 * damping_)) * deltaTime;
    position_ = position_ + velocity_ * deltaTime;
  }
  // One change of state per update: a base that just left its rest has no speed yet and
  // would settle again at once, never to follow.
  if (settled_) {
    // Measured to the goal, not to the held target_: a goal 0.3 away gives 0.09 and ends the rest,
    // and the next update starts to move.
    if (lengthSquared(goal - position_) > kUnsettleDistanceSquared) settled_ = false;
  } else if (lengthSquared(velocity_) < kSettleSpeedSquared) {
    settled_ = true;
  }
}

void AvatarBaseComponent::setActive(bool on) {
  cone_->setActive(on);
  firstPersonCone_->setActive(on);
}

void AvatarBaseComponent::setCustomPosition(Vector3 position) {
  customPosition_ = position;
  customSet_ = true;
}

void AvatarBaseComponent::clearCustomPosition() {
  if (!customSet_) return;
  customSet_ = false;
  // Makes the base jump back under the chest; the early return spares a base without a custom
  // position that jump.
  reset_ = true;
}

}  // namespace kyxavatar
