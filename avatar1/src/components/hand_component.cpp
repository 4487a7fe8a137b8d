/*
 * Poses one hand each update from the latest input, from a custom gesture, or from the controller
 * it holds. setInput stores the state, targetPose picks and blends built-in poses into a goal, and
 * update either jumps to that goal or moves the part's present pose towards it at limited speed. A
 * custom gesture overrides all input until setGesture clears it. Pose choice depends on fixed
 * positions in the per-side hand table, so the index constants here and the order of that table
 * must change together.
 */
#include "components/hand_component.h"

#include <algorithm>
#include <cmath>

#include "components/pose_tools.h"
#include "math/transform_math.h"
#include "messages/avatar_specification.h"
#include "poses/builtin_poses.h"
#include "stick_blend/stick_blend.h"

namespace kyxavatar {
namespace {

// Hand table entries.
constexpr std::size_t kOpen = 0, kGrip = 1, kHoldBlob = 2, kHoldGeneric = 3, kPinch = 4, kChains = 5;
// Each pad type takes seven consecutive entries, 28 to 34 and 35 to 41, as padPose reads up to
// base + 6.
constexpr std::size_t kBrisalBase = 28, kOstrelBase = 35;
// Bits of the contacts field, not of buttons.
constexpr std::uint32_t kPointing = 0x40, kThumbUp = 0x80;
constexpr float kStickDeadZone = 0.01f;
constexpr float kHandLinearSpeed = 1.0f;
constexpr float kHandAngularSpeed = 12.566371f;  // 4 pi

}  // namespace

AvatarHandComponent::AvatarHandComponent(const AvatarSpecification& specification, std::uint8_t side,
                                         AssetIdSet& referenced)
    : AvatarComponent(side == kSideLeft ? "hand_left" : "hand_right"), side_(side) {
  const bool left = side == kSideLeft;
  const std::uint64_t mesh = specification.ids()[left ? kLeftHandMesh : kRightHandMesh];
  addId(referenced, mesh);
  const AvatarSkinnedBindPose& open = pose(kOpen);
  // The two versions take their material from different halves of the specification. Only version
  // 0 has a separate fade texture, which must be both referenced and set as the alpha mask.
  if (specification.flags().lookAndFeelVersion == 0) {
    AvatarMaterialData material = materialData(specification.v1().materials()[AvatarMaterialV1Parameters::kHand]);
    const std::uint64_t fade = specification.v1().fades()[AvatarMaterialV1Parameters::kHandFade];
    addId(referenced, fade);
    material.alphaMaskTextureID = fade;
    part_ = appendRenderPart(std::make_unique<AvatarSkinnedMeshRenderPart>(material, 7, mesh, open));
  } else {
    const AvatarPBSMaterialData material =
        pbsMaterialData(specification.v2().materials()[left ? kFallbackLeftHand : kFallbackRightHand]);
    part_ = appendRenderPart(std::make_unique<AvatarSkinnedMeshPhysicallyBasedRenderPart>(material, 7, mesh, open));
  }
  handRecord_.input.transform = kIdentityTransform;
  handRecord_.componentRecord = &record();
  // Supplies the joint count that setCustomGesture checks against, and the parents and names,
  // which a gesture never replaces.
  customPose_ = open;
  const AvatarSkinnedBindPose& chains = pose(kChains);
  // If a name is missing, findJoint yields 0 and copyChain then copies nothing, so the finger
  // simply keeps its blended pose.
  thumbJoint_ = findJoint(chains, left ? "hands:b_l_thumb_ignore" : "hands:b_r_thumb_ignore");
  indexJoint_ = findJoint(chains, left ? "hands:b_l_index_ignore" : "hands:b_r_index_ignore");
}

const AvatarSkinnedBindPose& AvatarHandComponent::pose(std::size_t index) const {
  return poseOf(BuiltinPoseSlots().hand[poseTableSide(side_)][index]);
}

void AvatarHandComponent::setInput(const QuantizedHand& input) {
  handRecord_.input = dequantizeHand(input);
  record().transform = handRecord_.input.transform;
}

void AvatarHandComponent::setCustomGesture(std::uint32_t jointCount, const AvatarTransform* transforms) {
  // A mismatched count leaves the current state untouched, including any earlier gesture. The
  // check also bounds the copy below.
  if (jointCount != customPose_.jointCount || jointCount > AVATAR_MAX_JOINTS) return;
  custom_ = true;
  std::copy_n(transforms, jointCount, customPose_.jointTransform);
}

void AvatarHandComponent::setGesture(std::uint32_t gesture) {
  if (gesture == AvatarHandGesture_None) {
    custom_ = false;
  } else if (gesture == AvatarHandGesture_HoldBlob || gesture == AvatarHandGesture_HoldGeneric) {
    // The held poses take the same route as a caller's gesture, so they too are dropped if their
    // joint count differs from the open pose's.
    const AvatarSkinnedBindPose& held = pose(gesture == AvatarHandGesture_HoldBlob ? kHoldBlob : kHoldGeneric);
    setCustomGesture(held.jointCount, held.jointTransform);
  }
}

void AvatarHandComponent::update(bool inputsNew, float deltaTime) {
  const HandInput& input = handRecord_.input;
  // Written before the early returns, so the hand hides and shows correctly in a custom pose or
  // without new input.
  part_->setVisibilityMask(input.active && visible_ ? 7 : 0);
  // stale_ is left alone here. If it was false, the first input-driven pose after the gesture is
  // cleared eases out of the custom pose instead of jumping.
  if (custom_) {
    part_->applyPose(customPose_);
    return;
  }
  if (!inputsNew) {
    // After a gap in the input the part's pose is out of date, so the next fresh input is applied
    // at once. The flag also starts true, which makes the first pose a jump.
    stale_ = true;
    return;
  }
  AvatarSkinnedBindPose work{};
  targetPose(work);
  if (stale_) {
    part_->applyPose(work);
  } else {
    // The limiter edits this copy in place, moving it from the pose now shown towards the goal.
    AvatarSkinnedBindPose current = part_->skinnedPose();
    limitMotion(work, current, kHandLinearSpeed, kHandAngularSpeed, deltaTime);
    part_->applyPose(current);
  }
  stale_ = false;
}

void AvatarHandComponent::targetPose(AvatarSkinnedBindPose& work) const {
  const HandInput& input = handRecord_.input;
  if (holdingController_) {
    // Buttons are ordered both, first, second, third; contacts likewise, then a fifth entry for
    // bit 8. The fourth contact entry equals the stick centre passed in the same call (16 or 52).
    static constexpr std::size_t kPalmetButtons[4] = {6, 8, 10, 12}, kPalmetContacts[5] = {7, 9, 11, 16, 25};
    static constexpr std::size_t kCarrowButtons[4] = {42, 44, 46, 48}, kCarrowContacts[5] = {43, 45, 47, 52, 63};
    switch (controllerType_) {
      case AvatarControllerType_Palmet:
        holdingPose(13, 26, 14, kPalmetButtons, 16, 17, kPalmetContacts, kChains, kChains, work);
        return;
      case AvatarControllerType_Carrow:
        holdingPose(49, 64, 50, kCarrowButtons, 52, 53, kCarrowContacts, 62, 61, work);
        return;
      case AvatarControllerType_Brisal:
        padPose(kBrisalBase, work);
        return;
      case AvatarControllerType_Ostrel:
        padPose(kOstrelBase, work);
        return;
      default:
        // For an unknown type the goal is the present pose, so the hand stays still.
        work = part_->skinnedPose();
        return;
    }
  }
  AvatarSkinnedBindPose a{}, b{};
  mix(pose(kOpen), pose(kGrip), input.handTrigger, a);
  mix(pose(kOpen), pose(kPinch), input.indexTrigger, b);
  // The grip suppresses the pinch at twice its own strength. Index 0.8 with hand 0.1 gives a pinch
  // weight of 0.6; with hand 0.4 the weight is 0 and only the grip remains.
  mix(a, b, std::max(input.indexTrigger - 2 * input.handTrigger, 0.0f), work);
  // Has to follow the mixes, since it overwrites the blended joints of that finger.
  if (input.contacts & kThumbUp) copyChain(pose(kChains), thumbJoint_, work);
  if (input.contacts & kPointing) copyChain(pose(kChains), indexJoint_, work);
}

void AvatarHandComponent::holdingPose(std::size_t base, std::size_t trigger, std::size_t grip,
                                      const std::size_t buttons[4], std::size_t stickCentre, std::size_t directions,
                                      const std::size_t contacts[5], std::size_t thumbChain, std::size_t indexChain,
                                      AvatarSkinnedBindPose& work) const {
  const HandInput& input = handRecord_.input;
  const AvatarSkinnedBindPose& basePose = pose(base);
  work = basePose;
  if (input.indexTrigger > 0) additiveBlend(basePose, pose(trigger), input.indexTrigger, work);
  if (input.handTrigger > 0) additiveBlend(basePose, pose(grip), input.handTrigger, work);
  const std::uint32_t b = input.buttons, c = input.contacts;
  auto blend = [&](std::size_t target) { additiveBlend(basePose, pose(target), 1, work); };
  // The thumb can do one thing at a time, so the chain picks a single case: buttons win over stick
  // movement, and movement over mere contact. Both bits are tested first because a value of 3
  // would also satisfy the test for bit 1.
  if ((b & 3) == 3) {
    blend(buttons[0]);
  } else if (b & 1) {
    blend(buttons[1]);
  } else if (b & 2) {
    blend(buttons[2]);
  } else if (b & 4) {
    blend(buttons[3]);
  } else if (b & 8) {
    blend(stickCentre);
  } else if (std::fabs(input.stickX) > kStickDeadZone || std::fabs(input.stickY) > kStickDeadZone) {
    blend(stickCentre);
    const stick_blend::StickWeights w = stick_blend::StickBlend(input.stickX, input.stickY);
    // Directions are measured from the centre pose, which was just added in full. With weights 1
    // and 0 a joint position becomes base + (centre - base) + (direction - centre), which is
    // exactly the direction pose.
    const AvatarSkinnedBindPose& centre = pose(stickCentre);
    additiveBlend(centre, pose(directions + static_cast<std::size_t>(w.d1)), w.w1, work);
    additiveBlend(centre, pose(directions + static_cast<std::size_t>(w.d2)), w.w2, work);
  } else if ((c & 3) == 3) {
    blend(contacts[0]);
  } else if (c & 1) {
    blend(contacts[1]);
  } else if (c & 2) {
    blend(contacts[2]);
  } else if (c & 4) {
    blend(contacts[3]);
  } else if (c & 8) {
    blend(contacts[4]);
  } else if (c & kThumbUp) {
    copyChain(pose(thumbChain), thumbJoint_, work);
  }
  // Outside the chain, so pointing combines with whichever thumb case was chosen.
  if (c & kPointing) copyChain(pose(indexChain), indexJoint_, work);
}

// Brisal and ostrel: base, trigger, pad, up, down, left, right from the first entry.
void AvatarHandComponent::padPose(std::size_t base, AvatarSkinnedBindPose& work) const {
  const HandInput& input = handRecord_.input;
  work = pose(base);
  // Copied before the pad offsets, which are then added on top; in the other order the copy would
  // discard them on the index chain.
  if (input.buttons & 1) copyChain(pose(base + 1), indexJoint_, work);
  if (input.contacts == 0) return;
  const AvatarSkinnedBindPose& pad = pose(base + 2);
  additiveBlend(pose(base), pad, 1, work);
  const float x = input.stickX, y = input.stickY;
  // The sign picks the entry and the magnitude is the weight: x = -0.5 adds half of the left
  // offset. At 0 the left entry is picked with weight 0 and adds nothing.
  additiveBlend(pad, pose(x > 0 ? base + 6 : base + 5), std::fabs(x), work);
  additiveBlend(pad, pose(y > 0 ? base + 3 : base + 4), std::fabs(y), work);
}

}  // namespace kyxavatar
