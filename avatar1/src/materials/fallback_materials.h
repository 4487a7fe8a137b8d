#pragma once

#include <array>

#include "kyxAvatar.h"

namespace kyxavatar {

// The body-part slots of a specification's PBS material set.
enum FallbackMaterialSlot : int {
  kFallbackBody,
  kFallbackExpressiveBody,
  kFallbackClothing,
  kFallbackEyewear,
  kFallbackHair,
  kFallbackBeard,
  kFallbackLeftHand,
  kFallbackRightHand,
  kFallbackMaterialCount,
};

// The PBS materials that stand in for missing body-part materials: black, with unit
// multipliers; their textures are set by InitFallbackMaterialTextures.
std::array<AvatarPBSMaterialData, kFallbackMaterialCount>& FallbackPBSMaterials();

// Writes the fallback materials' texture ids and glossiness, looking the expressive
// textures up in the built-in archive (0 when the manifest does not name them). Runs
// once the archive is indexed.
void InitFallbackMaterialTextures();

}  // namespace kyxavatar
