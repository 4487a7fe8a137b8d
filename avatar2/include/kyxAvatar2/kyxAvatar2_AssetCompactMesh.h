#ifndef KYXAVATAR2_ASSET_COMPACT_MESH_H
#define KYXAVATAR2_ASSET_COMPACT_MESH_H

/* Compact per-vertex attribute words of a loaded primitive: the attributes the host
 * selects, one 32-bit word each per vertex, interleaved in glTF vertex order and in
 * bit order. Read the layout first with the same attributes, size the buffer as
 * dataBufferSizeBytes, then copy. */

#include "kyxAvatar2_Asset.h"
#include "kyxAvatar2_AssetCompactSkinning.h"
#include "kyxAvatar2_Event.h"

typedef uint32_t kyxAvatar2CompactMeshAttributes;
enum {
  kyxAvatar2CompactMeshAttributes_None = 0,
  /* red, green, blue bytes and the vertex's sub-mesh material type in byte 3 */
  kyxAvatar2CompactMeshAttributes_Colors = 1,
  /* u in the low 16 bits, v in the high 16 bits */
  kyxAvatar2CompactMeshAttributes_TexCoord0 = 2,
  /* the second colour set, red, green, blue, alpha bytes */
  kyxAvatar2CompactMeshAttributes_ColorsORMT = 4
};

/* One selected attribute; zeros but the stride when the vertex buffer has no data
 * for it. */
typedef struct kyxAvatar2CompactMeshAttributeMetaData {
  uint32_t format; /* kyxAvatar2ElementFormat */
  uint32_t size;   /* bytes per vertex of this attribute */
  uint32_t stride; /* bytes per vertex of all selected attributes */
  uint32_t componentCount;
} kyxAvatar2CompactMeshAttributeMetaData;

#ifdef __cplusplus
extern "C" {
#endif

/* One record per selected attribute in metaData (metaDataSize elements: the number of
 * selected bits) and the buffer's size in bytes, stride x vertex count, in
 * dataBufferSizeBytes; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactMeshData_GetMetaData(kyxAvatar2VertexBufferId vertexBufferId,
                                                               kyxAvatar2CompactMeshAttributes attributes,
                                                               kyxAvatar2CompactMeshAttributeMetaData* metaData,
                                                               uint64_t metaDataSize, uint64_t* dataBufferSizeBytes);
/* Writes the words of every vertex into dataBuffer.data, which holds dataBuffer.capacity bytes (at
 * least dataBufferSizeBytes, else BufferTooSmall); dataBuffer.size is not used. Byte 3 of a colour
 * word is the vertex's material type from the primitive's sub-meshes; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactMeshData_CopyBuffer(kyxAvatar2PrimitiveId primitiveId,
                                                              kyxAvatar2VertexBufferId vertexBufferId,
                                                              kyxAvatar2CompactMeshAttributes attributes,
                                                              kyxAvatar2DataBuffer dataBuffer);

#ifdef __cplusplus
}
#endif

#endif
