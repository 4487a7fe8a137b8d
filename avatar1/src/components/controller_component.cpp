/*
 * Shows one hand's controller and bends it to match the hand's input. The constructor creates the
 * render parts, indexed by controller type, and adds their asset ids to the caller's set. From
 * then on setInput stores the latest hand state, and update refreshes visibility and, for the two
 * types with pose tables, rebuilds the pose from neutral. Input has to be set before the update
 * that should show it, since setInput itself touches neither masks nor poses.
 */
#include "components/controller_component.h"

#include "components/hand_component.h"
#include "components/pose_tools.h"
#include "math/transform_math.h"
#include "messages/avatar_specification.h"
#include "poses/builtin_poses.h"
#include "stick_blend/stick_blend.h"

namespace kyxavatar {

AvatarControllerComponent::AvatarControllerComponent(const AvatarSpecification& specification, std::uint8_t side,
                                                     AssetIdSet& referenced)
    : AvatarComponent(side == kSideLeft ? "controller_left" : "controller_right"), side_(side) {
  const bool left = side == kSideLeft;
  const SpecificationAssetIds& ids = specification.ids();
  const BuiltinPoses& poses = BuiltinPoseSlots();
  const int table = poseTableSide(side);

  const std::uint64_t palmet = ids[left ? kLeftPalmetControllerMesh : kRightPalmetControllerMesh];
  for (std::uint64_t id : {palmet, ids[kPalmetControllerAlbedoTexture], ids[kPalmetControllerSurfaceTexture]})
    addId(referenced, id);
  // Entry 0 of the side's table is the neutral pose, so the part starts with nothing pressed.
  parts_[AvatarControllerType_Palmet] = appendRenderPart(std::make_unique<AvatarSkinnedMeshRenderPBSPart>(
      ids[kPalmetControllerAlbedoTexture], ids[kPalmetControllerSurfaceTexture], 0, palmet,
      poseOf(poses.palmetController[table][0])));

  // With version 0 the carrow entry of parts_ stays null, which is why the loops over parts_ and
  // poseCurrentPart test for null.
  if (specification.flags().lookAndFeelVersion > 0) {
    const std::uint64_t carrow = ids[left ? kLeftCarrowControllerMesh : kRightCarrowControllerMesh];
    for (std::uint64_t id : {carrow, ids[kCarrowControllerColorTexture], ids[kCarrowControllerSurfaceTexture],
                             ids[kCarrowControllerNormalTexture]})
      addId(referenced, id);
    AvatarPBSMaterialData material{};
    material.baseColor = {1, 1, 1, 1};
    material.albedoTextureID = ids[kCarrowControllerColorTexture];
    material.albedoMultiplier = {1, 1, 1, 1};
    material.metallicnessTextureID = ids[kCarrowControllerSurfaceTexture];
    material.normalTextureID = ids[kCarrowControllerNormalTexture];
    parts_[AvatarControllerType_Carrow] = appendRenderPart(std::make_unique<AvatarSkinnedMeshPhysicallyBasedRenderPart>(
        material, 0, carrow, poseOf(poses.carrowController[table][0])));
  }

  struct Pad {
    AvatarControllerType type;
    SpecificationAsset mesh, texture;
  };
  // These two types have no pose table here. They get a single-joint pose and are never re-posed
  // by update.
  for (const Pad& pad : {Pad{AvatarControllerType_Brisal, kBrisalControllerMesh, kBrisalControllerTexture},
                         Pad{AvatarControllerType_Ostrel, kOstrelControllerMesh, kOstrelControllerTexture}}) {
    addId(referenced, ids[pad.mesh]);
    addId(referenced, ids[pad.texture]);
    parts_[pad.type] = appendRenderPart(
        std::make_unique<AvatarSkinnedMeshRenderPBSPart>(ids[pad.texture], 0, 0, ids[pad.mesh], oneJointPose()));
  }
  controllerRecord_.input.transform = kIdentityTransform;
  // The public record points at the component's own record, so the transform written by setInput
  // is visible through both.
  controllerRecord_.componentRecord = &record();
}

void AvatarControllerComponent::setInput(const QuantizedHand& input) {
  controllerRecord_.input = dequantizeHand(input);
  record().transform = controllerRecord_.input.transform;
}

void AvatarControllerComponent::updateMasks() {
  // At most one part gets a non-zero mask: the one of the current type, and only while the
  // component is visible and the hand input is active. A type outside the array matches no index
  // and hides every part.
  for (std::size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i] != nullptr)
      parts_[i]->setVisibilityMask(i == controllerType_ && visible_ && controllerRecord_.input.active ? 7 : 0);
}

void AvatarControllerComponent::update(bool inputsNew, float) {
  // Runs even without new input, because setInput may have changed the active flag since the masks
  // were last written.
  updateMasks();
  if (inputsNew && (controllerType_ == AvatarControllerType_Palmet || controllerType_ == AvatarControllerType_Carrow))
    poseCurrentPart();
}

void AvatarControllerComponent::poseCurrentPart() {
  AvatarSkinnedMeshRenderPartInterface* part = parts_[controllerType_];
  if (part == nullptr) return;
  const BuiltinPoses& poses = BuiltinPoseSlots();
  // Both tables share one layout: 0 neutral, 1 to 3 the buttons, 4 the hand trigger, 5 the index
  // trigger, and from 6 on the stick directions.
  const auto& table = controllerType_ == AvatarControllerType_Palmet ? poses.palmetController[poseTableSide(side_)]
                                                                     : poses.carrowController[poseTableSide(side_)];
  const AvatarSkinnedBindPose& neutral = poseOf(table[0]);
  const HandInput& input = controllerRecord_.input;
  // Each blend below adds only its difference from neutral, so several inputs can act at once.
  // With the index trigger at 0.5 and button bit 0 set, work receives half of entry 5's offset
  // plus the full offset of entry 1. Starting afresh from neutral keeps offsets from piling up
  // between updates.
  AvatarSkinnedBindPose work = neutral;
  if (input.indexTrigger > 0) additiveBlend(neutral, poseOf(table[5]), input.indexTrigger, work);
  if (input.handTrigger > 0) additiveBlend(neutral, poseOf(table[4]), input.handTrigger, work);
  for (std::uint32_t button = 0; button < 3; ++button)
    if (input.buttons & (1u << button)) additiveBlend(neutral, poseOf(table[1 + button]), 1, work);
  if (input.stickX != 0 || input.stickY != 0) {
    // The stick position is expressed as two direction entries with a weight for each, and both
    // offsets are added.
    const stick_blend::StickWeights w = stick_blend::StickBlend(input.stickX, input.stickY);
    additiveBlend(neutral, poseOf(table[6 + static_cast<std::size_t>(w.d1)]), w.w1, work);
    additiveBlend(neutral, poseOf(table[6 + static_cast<std::size_t>(w.d2)]), w.w2, work);
  }
  part->applyPose(work);
}

void AvatarControllerComponent::setActive(bool on) {
  // Parts of the other types are switched off even when on is true, so activation follows the type
  // that is current at the time of the call.
  for (std::size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i] != nullptr) parts_[i]->setActive(i == controllerType_ ? on : false);
}

void AvatarControllerComponent::setVisible(bool visible) {
  visible_ = visible;
  updateMasks();
}

void AvatarControllerComponent::setControllerType(std::uint32_t type) {
  controllerType_ = type;
  updateMasks();
}

}  // namespace kyxavatar
