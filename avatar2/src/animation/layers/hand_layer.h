#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "animation/named_clip_ref.h"
#include "animation/layers/composite_layer.h"
#include "animation/layers/hand_clip_names.h"
#include "animation/layers/hand_input.h"

namespace avatar {
class Entity;
}

namespace animation {

class ClipLayer;

// Hand poses first (side x 11 + pose), then the controller clips
// (22 + type x 48 + side x 24 + clip).
inline constexpr std::size_t kHandClipTableSize =
    kHandSideCount * kHandPoseCount + kControllerTypeCount * kHandSideCount * kControllerClipCount;
using HandClipTable = std::array<NamedClipRef, kHandClipTableSize>;

// Turns each side's controller input into the weights of a fixed set of clip layers:
// a neutral grip, trigger and grip squeezes, buttons and resting fingers, and eight
// stick directions. A side without an active controller, or driven by hand tracking,
// contributes nothing.
class HandLayer : public CompositeLayer {
 public:
  class Hand;

  // Keeps a copy of the table.
  HandLayer(avatar::Entity* owner, std::int32_t order, const HandClipTable& table);
  // Shares the table, which nothing changes after: hand layers made from one table
  // hold one copy of its names.
  HandLayer(avatar::Entity* owner, std::int32_t order, std::shared_ptr<const HandClipTable> table);
  ~HandLayer() override;

  // "hands_anim_L_hand_neutral" ... "hands_anim_R_hand_little"; empty out of range.
  static std::string_view handPoseClipName(std::int32_t pose, std::int32_t side);
  // "hands_<model>Controller_<l|r>_<suffix>", e.g. "hands_bruntController_l_button01";
  // empty out of range and for the capsense clip of type 1, which has none.
  static std::string_view controllerClipName(std::int32_t clip, std::int32_t type, std::int32_t side);

  const std::shared_ptr<Hand>& hand(std::int32_t side) const { return hands_[side == 0 ? 0 : 1]; }

 protected:
  // Steps the hands only while the owner entity is alive.
  void doStep(float dt) override;

 private:
  avatar::Entity* owner_;
  std::array<std::shared_ptr<Hand>, kHandSideCount> hands_;
};

// One side: eleven pose layers that are always children, and per controller type 24
// clip layers that are children only while that type is the current one. A type's clip
// layers are made from the table the first time they are asked for (most avatars show
// one controller type or none, and the 240 layers of them all were most of an avatar's
// animation memory); once made they stay, as if made with the hand.
class HandLayer::Hand : public CompositeLayer {
 public:
  // Makes the pose layers.
  Hand(avatar::Entity* owner, std::int32_t side, std::shared_ptr<const HandClipTable> table);
  ~Hand() override;

  // Swaps in the clip layers of the wanted controller type and sets every weight.
  void applyInput(const HandInput& input);

  std::int32_t side() const { return side_; }
  std::int32_t currentControllerType() const { return currentControllerType_; }
  const std::shared_ptr<ClipLayer>& poseLayer(std::int32_t pose) const { return poseLayers_[pose]; }
  // Makes the type's clip layers if they are not made yet.
  const std::shared_ptr<ClipLayer>& controllerLayer(std::int32_t type, std::int32_t clip) const {
    return controllerLayers(type)[clip];
  }
  // Whether the type's clip layers have been made.
  bool controllerLayersMade(std::int32_t type) const { return controllerLayers_[type][0] != nullptr; }
  // The hand and the clip layers its step sets: its step does not step them.
  void noteState(StepNotes& notes) const override;

 protected:
  // Reads the owner's input for this side; weights only, the clip layers keep phase 0.
  void doStep(float dt) override;

 private:
  using ControllerLayers = std::array<std::shared_ptr<ClipLayer>, kControllerClipCount>;
  // The type's clip layers, made on first use.
  const ControllerLayers& controllerLayers(std::int32_t type) const;
  void switchControllerType(std::int32_t wanted);

  avatar::Entity* owner_;
  std::int32_t side_;
  std::int32_t currentControllerType_ = -1;
  std::shared_ptr<const HandClipTable> table_;
  std::array<std::shared_ptr<ClipLayer>, kHandPoseCount> poseLayers_;
  mutable std::array<ControllerLayers, kControllerTypeCount> controllerLayers_;
};

// The owner's input for one side; everything off when the entity has no input records.
HandInput readHandInput(const avatar::Entity& owner, std::int32_t side);

}  // namespace animation
