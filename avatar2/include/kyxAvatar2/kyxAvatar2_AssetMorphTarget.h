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

/* The index of the target with that name; NotFound for none or an empty name; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2MorphTarget_GetByName(kyxAvatar2MorphTargetBufferId id, const char* name,
                                                                uint32_t* morphTargetIndex);
/* The number of targets of the buffer; target indices run below it; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetMorphTargetCount(kyxAvatar2MorphTargetBufferId id,
                                                                           uint32_t* morphTargetCount);
/* One target's deltas, one three-float element per vertex of the primitive (its count:
 * kyxAvatar2VertexBuffer_GetVertexCount of the primitive's vertexBufferId). stride is in
 * bytes, 0 or at least 12 (0 means 12); bufferSize in bytes must be at least stride x
 * vertex count (the last element's stride too), else BufferTooSmall; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2MorphTarget_GetVertexPositions(kyxAvatar2MorphTargetBufferId id,
                                                                         uint32_t morphTargetIndex, void* buffer,
                                                                         uint32_t bufferSize, uint32_t stride);
/* One target's normal deltas, as the position deltas above. BadParameter for a stride of 1 to 11,
 * NotFound for an unknown buffer id; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2MorphTarget_GetVertexNormals(kyxAvatar2MorphTargetBufferId id,
                                                                       uint32_t morphTargetIndex, void* buffer,
                                                                       uint32_t bufferSize, uint32_t stride);
/* One target's tangent deltas (three floats, no handedness), as the position deltas above.
 * BadParameter for a stride of 1 to 11, NotFound for an unknown buffer id; any thread after
 * start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2MorphTarget_GetVertexTangents(kyxAvatar2MorphTargetBufferId id,
                                                                        uint32_t morphTargetIndex, void* buffer,
                                                                        uint32_t bufferSize, uint32_t stride);
/* One target's name, terminated; nameBufferSize in bytes; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetMorphTargetName(kyxAvatar2MorphTargetBufferId id,
                                                                   uint32_t morphTargetIndex, char* nameBuffer,
                                                                   uint32_t nameBufferSize);

#ifdef __cplusplus
}
#endif

#endif
