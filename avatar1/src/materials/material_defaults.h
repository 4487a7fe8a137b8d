#pragma once

#include "kyxAvatar.h"

namespace kyxavatar {

// A layered material's header and layer as they stand before any key is read.
AvatarMaterialData DefaultMaterialData();
AvatarMaterialLayer DefaultMaterialLayer();
AvatarPBSMaterialData DefaultPBSMaterialData();

}  // namespace kyxavatar
