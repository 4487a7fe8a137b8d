#include "face/pupil_dilation_provider.h"

#include <algorithm>

namespace kyxavatar {

void PupilDilationProvider::updateLights(const AvatarLightBatch& batch) {
  ambient_ = batch.ambientIntensity;
  const std::uint32_t count = std::min<std::uint32_t>(batch.count, AVATAR_LIGHT_BATCH);
  for (std::uint32_t i = 0; i < count; ++i) lights_[batch.lights[i].id] = batch.lights[i];
}

void PupilDilationProvider::removeLights(std::uint32_t count, const std::uint32_t* ids) {
  for (std::uint32_t i = 0; i < count; ++i) lights_.erase(ids[i]);
}

}  // namespace kyxavatar
