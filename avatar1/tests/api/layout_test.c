/* The host records compile as C11 with the sizes the host relies on. */
#include <stddef.h>

#include "kyxAvatar.h"

_Static_assert(sizeof(AvatarTransform) == 40, "transform");
_Static_assert(sizeof(AvatarMeshVertex) == 68, "mesh vertex");
_Static_assert(sizeof(AvatarBlendShapeVertex) == 36, "blend shape vertex");
_Static_assert(sizeof(AvatarCombinedMeshVertex) == 84, "combined mesh vertex");
_Static_assert(sizeof(AvatarSkinnedBindPose) == 3336, "bind pose");
_Static_assert(offsetof(AvatarSkinnedBindPose, jointParents) == 2564, "bind pose parents");
_Static_assert(offsetof(AvatarSkinnedBindPose, jointNames) == 2824, "bind pose names");
_Static_assert(offsetof(AvatarMeshData, bindPose) == 32, "mesh bind pose");
_Static_assert(sizeof(AvatarTextureData) == 32, "texture data");
_Static_assert(sizeof(AvatarMaterialLayer) == 104, "material layer");
_Static_assert(offsetof(AvatarMaterialLayer, sampleTexture) == 48, "layer sample texture");
_Static_assert(sizeof(AvatarMaterialData) == 992, "material data");
_Static_assert(offsetof(AvatarMaterialData, layerCount) == 152, "material layer count");
_Static_assert(offsetof(AvatarMaterialData, layers) == 160, "material layers");
_Static_assert(sizeof(AvatarPBSMaterialData) == 128, "PBS material data");
_Static_assert(offsetof(AvatarPBSMaterialData, glossinessScale) == 48, "PBS glossiness");
_Static_assert(offsetof(AvatarPBSMaterialData, detailNormalTextureID) == 120, "PBS detail normal");
_Static_assert(sizeof(AvatarAssetLoaded) == 24, "asset loaded record");

size_t avatar1MaterialSizeInC(void) { return sizeof(AvatarMaterialData); }
