/*
 * Declares a component driven by calling update with the current body; the custom position calls
 * only store, and the next update with a new pose shows their effect.
 */
#pragma once

#include "components/avatar_component.h"
#include "math/transform_math.h"

namespace kyxavatar {

class AvatarBodyComponent;
class AvatarSpecification;

// Two floor cones under the avatar that follow its chest in bursts, or stand at a
// custom position.
class AvatarBaseComponent final : public AvatarComponent {
 public:
  AvatarBaseComponent(const AvatarSpecification& specification, AssetIdSet& referenced);

  void update(bool bodyPoseNew, const AvatarBodyComponent* body, float deltaTime);
  void setActive(bool on) override;
  void setCustomPosition(Vector3 position);
  void clearCustomPosition();

  const AvatarBaseComponentRecord& baseRecord() const { return baseRecord_; }
  AvatarSkinnedMeshRenderPartInterface& cone() { return *cone_; }
  AvatarSkinnedMeshRenderPartInterface& firstPersonCone() { return *firstPersonCone_; }

 private:
  void follow(Vector3 goal, float deltaTime);
  void setBasePosition(Vector3 position);

  bool reset_ = true;
  // Not owned through these pointers: the base class keeps the parts in its list and deletes them.
  AvatarSkinnedMeshRenderPartInterface* cone_ = nullptr;
  AvatarSkinnedMeshRenderPartInterface* firstPersonCone_ = nullptr;
  AvatarBaseComponentRecord baseRecord_{};
  float stiffness_ = 16;
  float damping_ = 4;
  Vector3 position_, target_, velocity_;
  // While true, target_ is held until the goal is far enough from position_.
  bool settled_ = true;
  Vector3 customPosition_;
  bool customSet_ = false;
};

}  // namespace kyxavatar
