#ifndef KYXAVATAR2_ASSET_VERTEX_BUFFER_H
#define KYXAVATAR2_ASSET_VERTEX_BUFFER_H

/* Geometry of loaded primitives: vertex counts, bounds, every vertex attribute into a
 * strided buffer, triangle indices, and per-vertex channels from the sub-meshes.
 * Positions, normals and tangents arrive in the client's axes; triangle winding is
 * reversed when the change of axes mirrors. An attribute copy without a buffer
 * answers whether the asset has the attribute (Success or DataNotAvailable). */

#include "kyxAvatar2_Asset.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The number of vertices: the element count of every per-vertex copy below; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetVertexCount(kyxAvatar2VertexBufferId id,
                                                                      uint32_t* vertexCount);
/* The bounds stored with the asset's positions, in the runtime's axes; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetMinMaxPosition(kyxAvatar2VertexBufferId id,
                                                                         kyxAvatar2Vector3f* minPosition,
                                                                         kyxAvatar2Vector3f* maxPosition);
/* The bounds of the vertices the primitive's indices use, in the client's axes; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetMinMaxPosition(kyxAvatar2PrimitiveId id,
                                                                      kyxAvatar2Vector3f* minPosition,
                                                                      kyxAvatar2Vector3f* maxPosition);
/* The same bounds, for an animated primitive widened to hold its poses: x and z by 2
 * on either side, y by 1 below and 3 above; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetSkinnedMinMaxPosition(kyxAvatar2PrimitiveId id,
                                                                             kyxAvatar2Vector3f* minPosition,
                                                                             kyxAvatar2Vector3f* maxPosition);
/* The primitive's triangle indices, kyxAvatar2PrimitiveInfo.indexCount 16-bit values;
 * bufferSize in bytes: at least index count x 2; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetIndexData(kyxAvatar2PrimitiveId id, uint16_t* indexBuffer,
                                                                 uint32_t bufferSize);

/* Per-vertex attributes, vertex count elements each, stride in bytes (0: the element's
 * size) and bufferSize in bytes as the top of kyxAvatar2_Asset.h says. Each answers NotFound
 * for an unknown id, BadParameter for a stride below the element's size and BufferTooSmall
 * for a short buffer; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetPositions(kyxAvatar2VertexBufferId id,
                                                                    kyxAvatar2Vector3f* buffer, uint32_t bufferSize,
                                                                    uint32_t stride);
/* Copies the vertex normals, unit length, in the client's axes; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetNormals(kyxAvatar2VertexBufferId id,
                                                                  kyxAvatar2Vector3f* buffer, uint32_t bufferSize,
                                                                  uint32_t stride);
/* w is the handedness sign; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetTangents(kyxAvatar2VertexBufferId id,
                                                                   kyxAvatar2Vector4f* buffer, uint32_t bufferSize,
                                                                   uint32_t stride);
/* Linear colours 0 to 1; a three-component colour leaves w as it was; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetColors(kyxAvatar2VertexBufferId id,
                                                                 kyxAvatar2Vector4f* buffer, uint32_t bufferSize,
                                                                 uint32_t stride);
/* The second colour set, 0 to 1; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetColorsORMT(kyxAvatar2VertexBufferId id,
                                                                     kyxAvatar2Vector4f* buffer, uint32_t bufferSize,
                                                                     uint32_t stride);
/* The first texture coordinate set; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetTexCoord0(kyxAvatar2VertexBufferId id,
                                                                    kyxAvatar2Vector2f* buffer, uint32_t bufferSize,
                                                                    uint32_t stride);
/* Four skin joint indices per vertex (indices into the primitive's skin joints) and
 * their four weights; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetJointIndices(kyxAvatar2VertexBufferId id,
                                                                       kyxAvatar2Vector4us* buffer,
                                                                       uint32_t bufferSize, uint32_t stride);
/* Copies the four skin weights of each vertex, in the order of its joint indices; any thread after
 * start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetJointWeights(kyxAvatar2VertexBufferId id,
                                                                       kyxAvatar2Vector4f* buffer,
                                                                       uint32_t bufferSize, uint32_t stride);

/* One value per vertex (vertex count elements; bufferSize and stride in bytes, as for
 * the attributes) from the sub-mesh that covers it (ranges reaching past the
 * vertex count are skipped; later sub-meshes win). Defaults: ids 65535 (float: the
 * largest float), types 0, material types 1. Without a buffer nothing is written. Each
 * answers NotFound for an unknown vertex buffer or primitive, BadParameter for a stride
 * below 4 bytes and BufferTooSmall for a short buffer; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetSubMeshIds(kyxAvatar2PrimitiveId primitiveId,
                                                                     kyxAvatar2VertexBufferId id, uint32_t* buffer,
                                                                     uint32_t bufferSize, uint32_t stride);
/* The sub-mesh ids as floats; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetSubMeshIdsFloat(kyxAvatar2PrimitiveId primitiveId,
                                                                          kyxAvatar2VertexBufferId id, float* buffer,
                                                                          uint32_t bufferSize, uint32_t stride);
/* The sub-mesh type of each vertex; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetSubMeshTypes(kyxAvatar2PrimitiveId primitiveId,
                                                                       kyxAvatar2VertexBufferId id, uint32_t* buffer,
                                                                       uint32_t bufferSize, uint32_t stride);
/* The sub-mesh types as floats; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetSubMeshTypesFloat(kyxAvatar2PrimitiveId primitiveId,
                                                                            kyxAvatar2VertexBufferId id,
                                                                            float* buffer, uint32_t bufferSize,
                                                                            uint32_t stride);
/* 0 for type 0, else the rounded binary logarithm of the type plus 1; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetSubMeshTypesLog(kyxAvatar2PrimitiveId primitiveId,
                                                                          kyxAvatar2VertexBufferId id,
                                                                          uint32_t* buffer, uint32_t bufferSize,
                                                                          uint32_t stride);
/* The logarithmic sub-mesh types as floats; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetSubMeshTypesLogFloat(kyxAvatar2PrimitiveId primitiveId,
                                                                               kyxAvatar2VertexBufferId id,
                                                                               float* buffer, uint32_t bufferSize,
                                                                               uint32_t stride);
/* The material type of each vertex's sub-mesh; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetMaterialTypes(kyxAvatar2PrimitiveId primitiveId,
                                                                        kyxAvatar2VertexBufferId id,
                                                                        uint32_t* buffer, uint32_t bufferSize,
                                                                        uint32_t stride);
/* The material types as floats; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetMaterialTypesFloat(kyxAvatar2PrimitiveId primitiveId,
                                                                             kyxAvatar2VertexBufferId id,
                                                                             float* buffer, uint32_t bufferSize,
                                                                             uint32_t stride);

#ifdef __cplusplus
}
#endif

#endif
