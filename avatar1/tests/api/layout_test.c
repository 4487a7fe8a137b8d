/* The host records compile as C11 with the sizes the host relies on. */
#include <stddef.h>

#include "kyxAvatar.h"

/* Each assertion is checked while the file compiles, so a changed member type, order or padding
   stops the build rather than a running test. The totals pin the packing: an 84-byte combined
   vertex is the 68 bytes of a mesh vertex plus 16. */
_Static_assert(sizeof(AvatarTransform) == 40, "transform");
_Static_assert(sizeof(AvatarMeshVertex) == 68, "mesh vertex");
_Static_assert(sizeof(AvatarBlendShapeVertex) == 36, "blend shape vertex");
_Static_assert(sizeof(AvatarCombinedMeshVertex) == 84, "combined mesh vertex");
_Static_assert(sizeof(AvatarSkinnedBindPose) == 3336, "bind pose");
/* 2564 is a 4-byte field followed by 64 transforms of 40 bytes: 4 + 64 * 40. */
_Static_assert(offsetof(AvatarSkinnedBindPose, jointParents) == 2564, "bind pose parents");
/* 64 parents of 4 bytes end at 2564 + 256 = 2820, and alignment to 8 moves the names to 2824. The
   remaining 512 bytes, up to 3336, hold 64 pointers of 8 bytes, so these numbers hold for a 64-bit
   target only. */
_Static_assert(offsetof(AvatarSkinnedBindPose, jointNames) == 2824, "bind pose names");
_Static_assert(offsetof(AvatarMeshData, bindPose) == 32, "mesh bind pose");
_Static_assert(sizeof(AvatarTextureData) == 32, "texture data");
_Static_assert(sizeof(AvatarMaterialLayer) == 104, "material layer");
_Static_assert(offsetof(AvatarMaterialLayer, sampleTexture) == 48, "layer sample texture");
_Static_assert(sizeof(AvatarMaterialData) == 992, "material data");
_Static_assert(offsetof(AvatarMaterialData, layerCount) == 152, "material layer count");
/* From here to the end at 992 there are 832 bytes, which is eight layers of 104 bytes. */
_Static_assert(offsetof(AvatarMaterialData, layers) == 160, "material layers");
_Static_assert(sizeof(AvatarPBSMaterialData) == 128, "PBS material data");
_Static_assert(offsetof(AvatarPBSMaterialData, glossinessScale) == 48, "PBS glossiness");
_Static_assert(offsetof(AvatarPBSMaterialData, detailNormalTextureID) == 120, "PBS detail normal");
_Static_assert(sizeof(AvatarAssetLoaded) == 24, "asset loaded record");

_Static_assert(sizeof(HandInput) == 68, "hand input");
_Static_assert(offsetof(HandInput, active) == 64, "hand input active");
_Static_assert(sizeof(AvatarComponentRecord) == 64, "component record");
_Static_assert(offsetof(AvatarComponentRecord, renderParts) == 48, "component render parts");
_Static_assert(sizeof(AvatarBodyComponentRecord) == 128, "body record");
_Static_assert(offsetof(AvatarBodyComponentRecord, componentRecord) == 120, "body record component");
_Static_assert(sizeof(AvatarHandComponentRecord) == 80, "hand record");
_Static_assert(sizeof(AvatarControllerComponentRecord) == 80, "controller record");
_Static_assert(offsetof(AvatarHandComponentRecord, componentRecord) == 72, "hand record component");
_Static_assert(sizeof(AvatarBaseComponentRecord) == 24, "base record");
_Static_assert(offsetof(AvatarBaseComponentRecord, componentRecord) == 16, "base record component");
_Static_assert(sizeof(BlendShapeParams) == 260, "blend shape params");
_Static_assert(sizeof(GazeTarget) == 20, "gaze target");
/* 4 + 128 * 20 bytes: a 4-byte field, then room for 128 gaze targets. */
_Static_assert(sizeof(GazeTargetBatch) == 2564, "gaze target batch");
_Static_assert(sizeof(AvatarLight) == 44, "light");
_Static_assert(sizeof(AvatarLightBatch) == 712, "light batch");
/* Lights starting at 8 leave 704 of the 712 bytes, room for 16 lights of 44 bytes. */
_Static_assert(offsetof(AvatarLightBatch, lights) == 8, "light batch lights");
_Static_assert(sizeof(AvatarFaceParameters) == 120, "face parameters");
_Static_assert(sizeof(AvatarDebugLine) == 48, "debug line");
_Static_assert(offsetof(AvatarDebugLine, context) == 36, "debug line context");
_Static_assert(sizeof(AvatarDebugTransform) == 56, "debug transform");
_Static_assert(offsetof(AvatarDebugTransform, name) == 48, "debug transform name");
_Static_assert(offsetof(AvatarSkinnedMeshRender, meshAssetID) == 48, "skinned mesh id");
_Static_assert(offsetof(AvatarSkinnedMeshRender, materialState) == 56, "skinned material");
/* The material state starts at 56 and takes 992 bytes, so the pose follows directly at 1048. A
   change in the material's size moves the pose too. */
_Static_assert(offsetof(AvatarSkinnedMeshRender, skinnedPose) == 1048, "skinned pose");
_Static_assert(offsetof(AvatarSkinnedMeshRenderPBS, skinnedPose) == 72, "PBS pose");
/* 184 is 56 + 128, the size asserted above for the PBS material data. */
_Static_assert(offsetof(AvatarSkinnedMeshRenderPBSV2, skinnedPose) == 184, "PBS V2 pose");
_Static_assert(offsetof(AvatarProjectorRender, materialState) == 48, "projector material");
_Static_assert(sizeof(AvatarVisemes) == 4, "visemes");
/* The offset equals the size of the record: the array adds nothing to sizeof, so storage for the
   values has to be allocated on top of it. */
_Static_assert(offsetof(AvatarVisemes, values) == 4, "visemes values");

/* These functions carry the numbers the C compiler sees over to the C++ test, which compares them
   with its own. */
size_t avatar1MaterialSizeInC(void) { return sizeof(AvatarMaterialData); }
size_t avatar1VisemesSizeInC(void) { return sizeof(AvatarVisemes); }
size_t avatar1VisemesValuesOffsetInC(void) { return offsetof(AvatarVisemes, values); }
size_t avatar1VisemesAlignmentInC(void) { return _Alignof(AvatarVisemes); }
