/*
 * Shows the microphone level as a projector carried along with the avatar's head. The constructor
 * builds the projector's render part from the specification's voice material; setAmplitude then
 * stores a level, and update writes it, with the head's pose, into the projector's render record.
 */
#include "components/voice_component.h"

#include "components/body_component.h"
#include "materials/material_texture_ids.h"
#include "messages/avatar_specification.h"
#include "packets/pose_frame.h"

namespace kyxavatar {

AvatarVoiceComponent::AvatarVoiceComponent(const AvatarSpecification& specification, const AvatarBodyComponent& body,
                                           std::uint32_t componentIndex, std::uint32_t renderPartIndex,
                                           AssetIdSet& referenced)
    : AvatarComponent("voice"), body_(body) {
  const AvatarMaterialData material =
      materialData(specification.v1().materials()[AvatarMaterialV1Parameters::kVoice]);
  CollectMaterialTextureIds(material, referenced);
  // Takes id 0 out of the caller's shared set, even if it was there before this call.
  referenced.erase(0);
  projector_ = appendRenderPart(std::make_unique<AvatarProjectorRenderPart>(componentIndex, renderPartIndex, material));
}

void AvatarVoiceComponent::setAmplitude(std::uint32_t quantized) { amplitude_ = dequantizeVoice(quantized); }

void AvatarVoiceComponent::update() {
  AvatarProjectorRender& record = *projector_->projectorRecord();
  // An amplitude of 0.1 gives an alpha of 0.8; an inactive component writes 0 but keeps its
  // amplitude.
  record.materialState.baseColor.w = active_ ? amplitude_ * 8 : 0;
  // The neutral-pose point under the mouth, carried along by the head.
  record.localTransform = matrixToTransform(multiply(translationMatrix({0, 1.6475f, -0.115f}), body_.headMatrix()));
  // Must follow the assignment above, which replaces the whole transform, scale included.
  record.localTransform.scale[0] = 0.0555f, record.localTransform.scale[1] = 0.039f;
  record.localTransform.scale[2] = 0.0555f;
}

}  // namespace kyxavatar
