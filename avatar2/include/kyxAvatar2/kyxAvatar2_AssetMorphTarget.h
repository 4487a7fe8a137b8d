#ifndef KYXAVATAR2_ASSET_MORPH_TARGET_H
#define KYXAVATAR2_ASSET_MORPH_TARGET_H

/* Morph targets of a loaded primitive, found by the primitive's morph-target buffer
 * id: names (exact and case-sensitive) and per-vertex deltas of three floats, in the
 * client's axes. A delta copy without a buffer answers whether the target has the
 * attribute. */

#include "kyxAvatar2_Asset.h"

#ifdef __cplusplus
extern "C" {
#endif

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2MorphTarget_GetByName(kyxAvatar2MorphTargetBufferId id, const char* name,
                                                                uint32_t* morphTargetIndex);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetMorphTargetCount(kyxAvatar2MorphTargetBufferId id,
                                                                           uint32_t* morphTargetCount);
/* bufferSize at least stride x vertex count; stride 0 means 12. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2MorphTarget_GetVertexPositions(kyxAvatar2MorphTargetBufferId id,
                                                                         uint32_t morphTargetIndex, void* buffer,
                                                                         uint32_t bufferSize, uint32_t stride);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2MorphTarget_GetVertexNormals(kyxAvatar2MorphTargetBufferId id,
                                                                       uint32_t morphTargetIndex, void* buffer,
                                                                       uint32_t bufferSize, uint32_t stride);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2MorphTarget_GetVertexTangents(kyxAvatar2MorphTargetBufferId id,
                                                                        uint32_t morphTargetIndex, void* buffer,
                                                                        uint32_t bufferSize, uint32_t stride);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetMorphTargetName(kyxAvatar2MorphTargetBufferId id,
                                                                   uint32_t morphTargetIndex, char* nameBuffer,
                                                                   uint32_t nameBufferSize);

#ifdef __cplusplus
}
#endif

#endif
