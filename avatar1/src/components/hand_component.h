#pragma once

#include "components/avatar_component.h"
#include "packets/pose_frame.h"

namespace kyxavatar {

class AvatarSpecification;

// Side bytes of the hand and controller components.
inline constexpr std::uint8_t kSideLeft = 1;
inline constexpr std::uint8_t kSideRight = 0;
// The built-in pose tables index left as 0 and right as 1.
inline int poseTableSide(std::uint8_t side) { return side == kSideLeft ? 0 : 1; }

// One hand, posed from its input with the built-in hand poses, or held in a custom pose.
class AvatarHandComponent final : public AvatarComponent {
 public:
  AvatarHandComponent(const AvatarSpecification& specification, std::uint8_t side, AssetIdSet& referenced);

  void setInput(const QuantizedHand& input);
  void update(bool inputsNew, float deltaTime);
  void setActive(bool on) override { part_->setActive(on); }
  void setVisible(bool visible) { visible_ = visible; }
  void setHoldingController(bool holding) { holdingController_ = holding; }
  void setControllerType(std::uint32_t type) { controllerType_ = type; }
  // Taken only when the count is the open pose's joint count.
  void setCustomGesture(std::uint32_t jointCount, const AvatarTransform* transforms);
  // 0 back to input-driven poses, 1 the hold-blob pose, 2 the hold-generic pose; other
  // values are ignored.
  void setGesture(std::uint32_t gesture);
  void setMaterial(const AvatarMaterialData& material) { part_->setMaterial(material); }

  const AvatarHandComponentRecord& handRecord() const { return handRecord_; }
  AvatarSkinnedMeshRenderPartInterface& part() { return *part_; }
  std::uint8_t side() const { return side_; }

 private:
  void targetPose(AvatarSkinnedBindPose& work) const;
  void holdingPose(std::size_t base, std::size_t trigger, std::size_t grip, const std::size_t buttons[4],
                   std::size_t stickCentre, std::size_t directions, const std::size_t contacts[5],
                   std::size_t thumbChain, std::size_t indexChain, AvatarSkinnedBindPose& work) const;
  void padPose(std::size_t base, AvatarSkinnedBindPose& work) const;
  const AvatarSkinnedBindPose& pose(std::size_t index) const;

  std::uint8_t side_;
  bool stale_ = true;
  bool holdingController_ = false;
  bool visible_ = true;
  std::uint32_t controllerType_ = 0;
  AvatarSkinnedMeshRenderPartInterface* part_ = nullptr;
  AvatarHandComponentRecord handRecord_{};
  std::int32_t thumbJoint_ = 0;
  std::int32_t indexJoint_ = 0;
  bool custom_ = false;
  AvatarSkinnedBindPose customPose_{};
};

}  // namespace kyxavatar
