/*
 * Declares a component whose setters only store state: setAmplitude and setActive show no effect
 * until update writes the projector's record, which projector() exposes.
 */
#pragma once

#include "components/avatar_component.h"

namespace kyxavatar {

class AvatarBodyComponent;
class AvatarSpecification;

// The voice visualisation: a projector on the body whose alpha follows the microphone.
class AvatarVoiceComponent final : public AvatarComponent {
 public:
  AvatarVoiceComponent(const AvatarSpecification& specification, const AvatarBodyComponent& body,
                       std::uint32_t componentIndex, std::uint32_t renderPartIndex, AssetIdSet& referenced);

  void setAmplitude(std::uint32_t quantized);
  void update();
  void setActive(bool on) override { active_ = on; }
  const AvatarProjectorRender& projector() const { return *projector_->projectorRecord(); }

 private:
  AvatarProjectorRenderPart* projector_ = nullptr;
  float amplitude_ = 0;
  bool active_ = true;
  // Read on each update, so the body must outlive this component.
  const AvatarBodyComponent& body_;
};

}  // namespace kyxavatar
