#pragma once

#include <cstdint>
#include <set>

#include "kyxAvatar.h"

namespace kyxavatar {

// The textures a layered material uses: its four map ids that are not 0, and the sample
// texture of each layer that samples one (even an id of 0).
void CollectMaterialTextureIds(const AvatarMaterialData& material, std::set<std::uint64_t>& ids);
// The nine texture ids of a PBS material that are not 0.
void CollectPBSMaterialTextureIds(const AvatarPBSMaterialData& material, std::set<std::uint64_t>& ids);

}  // namespace kyxavatar
