#pragma once

#include <map>

#include "face/blend_provider.h"
#include "kyxAvatar.h"

namespace kyxavatar {

// Keeps the lights around the avatar and its world transform; its weights stay 0.
class PupilDilationProvider final : public BlendProvider {
 public:
  using BlendProvider::BlendProvider;

  const ActionUnitWeights& update(float) override { return output_; }
  void updateLights(const AvatarLightBatch& batch);
  void removeLights(std::uint32_t count, const std::uint32_t* ids);
  void removeAllLights() { lights_.clear(); }
  void setWorldTransform(const AvatarTransform& transform) { world_ = transform; }

  float ambientIntensity() const { return ambient_; }
  const std::map<std::uint32_t, AvatarLight>& lights() const { return lights_; }

 private:
  float ambient_ = 0;
  std::map<std::uint32_t, AvatarLight> lights_;
  AvatarTransform world_{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
};

}  // namespace kyxavatar
