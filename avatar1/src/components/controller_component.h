/*
 * Declares the controller component of one hand, which keeps a render part for each controller
 * type and shows the selected one while it is visible and its input is active.
 */
#pragma once

#include <array>

#include "components/avatar_component.h"
#include "packets/pose_frame.h"

namespace kyxavatar {

class AvatarSpecification;

// One hand's controller: a part per controller type, of which the current type shows.
class AvatarControllerComponent final : public AvatarComponent {
 public:
  AvatarControllerComponent(const AvatarSpecification& specification, std::uint8_t side, AssetIdSet& referenced);

  void setInput(const QuantizedHand& input);
  void update(bool inputsNew, float deltaTime);
  void setActive(bool on) override;
  void setVisible(bool visible);
  void setControllerType(std::uint32_t type);

  const AvatarControllerComponentRecord& controllerRecord() const { return controllerRecord_; }
  // Null for a type whose part was not created; type must be below 4, as it is not checked.
  AvatarSkinnedMeshRenderPartInterface* part(std::size_t type) const { return parts_[type]; }

 private:
  void updateMasks();
  void poseCurrentPart();

  std::uint8_t side_;
  // Starts hidden, so no part shows before setVisible(true).
  bool visible_ = false;
  std::uint32_t controllerType_ = 0;
  std::array<AvatarSkinnedMeshRenderPartInterface*, 4> parts_{};
  AvatarControllerComponentRecord controllerRecord_{};
};

}  // namespace kyxavatar
