#ifndef KYXAVATAR2_ASSET_COMPACT_SKINNING_H
#define KYXAVATAR2_ASSET_COMPACT_SKINNING_H

/* Compact skinning data of a skinned primitive, built on request for GPU skinning:
 * positions, normals, tangents, joint weights and indices, and morph-target deltas
 * repacked in a vertex order that puts vertices moved by morph targets first and
 * vertices without joint influence last. The buffers stay in the runtime's axes; the
 * whole description carries the matrices to the client's axes and back.
 *
 * Call kyxCompactSkinningData_Initialize once per id (from the primitive record),
 * then read a buffer's description, size a buffer as count x stride (stride at least
 * the element size) and copy. Element i goes to dataBuffer + i x stride. A stored
 * component decodes as normalizationOffset + normalizationScale x value. After the
 * resource's source data is released, descriptions read zero and copies answer
 * DataNotAvailable. */

#include "kyxAvatar2_Asset.h"

typedef uint32_t kyxAvatar2CompactSkinningDataId;
enum { kyxAvatar2CompactSkinningDataId_Invalid = 0 };

/* Element formats of compact buffers. */
typedef int32_t kyxAvatar2ElementFormat;
enum {
  kyxAvatar2ElementFormat_None = 0,
  kyxAvatar2ElementFormat_UInt8 = 1,
  kyxAvatar2ElementFormat_UInt16 = 2,
  kyxAvatar2ElementFormat_UInt32 = 3,
  kyxAvatar2ElementFormat_Float32 = 8,
  kyxAvatar2ElementFormat_UNorm8 = 9,
  kyxAvatar2ElementFormat_UNorm16 = 11,
  /* x bits 0-9, y 10-19, z 20-29, a fourth (tangent) component in bits 30-31 */
  kyxAvatar2ElementFormat_SNorm10_10_10_2 = 13,
  kyxAvatar2ElementFormat_SNorm16 = 14
};

typedef struct kyxAvatar2CompactSkinningBufferMetaData {
  kyxAvatar2ElementFormat format;
  uint32_t size; /* count x elementSize */
  uint32_t elementSize;
  uint32_t count;
} kyxAvatar2CompactSkinningBufferMetaData;

typedef struct kyxAvatar2CompactSkinningMetaData {
  uint32_t morphedVertexCount;
  uint32_t activeVertexCount;
  uint32_t staticVertexCount;
  uint32_t maxMorphsPerVertex;
  uint32_t noClientConversion; /* 1: the matrices are the identity */
  float clientMatrix[16];
  float inverseClientMatrix[16];
} kyxAvatar2CompactSkinningMetaData;

#ifdef __cplusplus
extern "C" {
#endif

/* Builds the compact data once; later calls do nothing. BadParameter for id 0 or an unknown id; any
 * thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_Initialize(kyxAvatar2CompactSkinningDataId id);
/* The vertex counts (morphed, active, static), the most morphs on one vertex and the client
 * matrices. BadParameter for id 0 or a null metaData, NotFound for an unknown id, NotInitialized
 * before Initialize; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetMetaData(kyxAvatar2CompactSkinningDataId id,
                                                                   kyxAvatar2CompactSkinningMetaData* metaData);

/* One description and one copy per buffer. dataBufferSize and stride are bytes, count is
 * elements. A copy needs dataBufferSize >= stride x count and stride >= elementSize
 * (BufferTooSmall, BadParameter); stride 0, dataBufferSize 0 or
 * an empty buffer answer DataNotAvailable. A refused copy writes nothing. Either call
 * answers BadParameter for id 0 or a null output (a null metaData or dataBuffer, and for
 * the copies that decode a null normalizationOffset or normalizationScale), NotFound for
 * an unknown id and NotInitialized before kyxCompactSkinningData_Initialize. */
/* Describes the positions buffer (vertex positions in the compact vertex order): format, size,
 * element size and count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetPositionsMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the positions buffer, with the offset and scale that decode it; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyPositions(kyxAvatar2CompactSkinningDataId id,
                                                                     void* dataBuffer, uint32_t dataBufferSize,
                                                                     uint32_t stride,
                                                                     kyxAvatar2Vector3f* normalizationOffset,
                                                                     kyxAvatar2Vector3f* normalizationScale);
/* Describes the normals buffer (vertex normals): format, size, element size and count; any thread
 * after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetNormalsMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the normals buffer, with the offset and scale that decode it; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyNormals(kyxAvatar2CompactSkinningDataId id, void* dataBuffer,
                                                                   uint32_t dataBufferSize, uint32_t stride,
                                                                   kyxAvatar2Vector3f* normalizationOffset,
                                                                   kyxAvatar2Vector3f* normalizationScale);
/* Describes the tangents buffer (vertex tangents): format, size, element size and count; any thread
 * after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetTangentsMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the tangents buffer, with the offset and scale that decode it; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyTangents(kyxAvatar2CompactSkinningDataId id,
                                                                    void* dataBuffer, uint32_t dataBufferSize,
                                                                    uint32_t stride,
                                                                    kyxAvatar2Vector3f* normalizationOffset,
                                                                    kyxAvatar2Vector3f* normalizationScale);
/* Describes the joint weights buffer (the joint weights of each vertex): format, size, element size
 * and count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetJointWeightsMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the joint weights buffer; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyJointWeights(kyxAvatar2CompactSkinningDataId id,
                                                                        void* dataBuffer, uint32_t dataBufferSize,
                                                                        uint32_t stride);
/* Describes the joint indices buffer (the joint indices of each vertex): format, size, element size
 * and count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetJointIndicesMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the joint indices buffer; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyJointIndices(kyxAvatar2CompactSkinningDataId id,
                                                                        void* dataBuffer, uint32_t dataBufferSize,
                                                                        uint32_t stride);
/* Describes the vertex reorder buffer (for each compact vertex the index of its vertex in the
 * primitive): format, size, element size and count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetVertexReorderMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the vertex reorder buffer; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyVertexReorder(kyxAvatar2CompactSkinningDataId id,
                                                                         void* dataBuffer, uint32_t dataBufferSize,
                                                                         uint32_t stride);
/* Describes the vertex inverse reorder buffer (for each vertex of the primitive the index of its
 * compact vertex): format, size, element size and count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetVertexInverseReorderMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the vertex inverse reorder buffer; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyVertexInverseReorder(kyxAvatar2CompactSkinningDataId id,
                                                                                void* dataBuffer,
                                                                                uint32_t dataBufferSize,
                                                                                uint32_t stride);
/* Describes the morph position deltas buffer (the position deltas of the morph targets): format,
 * size, element size and count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetMorphPositionDeltasMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the morph position deltas buffer, with the offset and scale that decode it; any thread
 * after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyMorphPositionDeltas(kyxAvatar2CompactSkinningDataId id,
                                                                               void* dataBuffer,
                                                                               uint32_t dataBufferSize, uint32_t stride,
                                                                               kyxAvatar2Vector3f* normalizationOffset,
                                                                               kyxAvatar2Vector3f* normalizationScale);
/* Describes the morph normal deltas buffer (the normal deltas of the morph targets): format, size,
 * element size and count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetMorphNormalDeltasMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the morph normal deltas buffer, with the offset and scale that decode it; any thread after
 * start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyMorphNormalDeltas(kyxAvatar2CompactSkinningDataId id,
                                                                             void* dataBuffer, uint32_t dataBufferSize,
                                                                             uint32_t stride,
                                                                             kyxAvatar2Vector3f* normalizationOffset,
                                                                             kyxAvatar2Vector3f* normalizationScale);
/* Describes the morph tangent deltas buffer (the tangent deltas of the morph targets): format,
 * size, element size and count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetMorphTangentDeltasMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the morph tangent deltas buffer, with the offset and scale that decode it; any thread
 * after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyMorphTangentDeltas(kyxAvatar2CompactSkinningDataId id,
                                                                              void* dataBuffer, uint32_t dataBufferSize,
                                                                              uint32_t stride,
                                                                              kyxAvatar2Vector3f* normalizationOffset,
                                                                              kyxAvatar2Vector3f* normalizationScale);
/* Describes the morph indices buffer (the morph target of each morph entry): format, size, element
 * size and count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetMorphIndicesMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the morph indices buffer; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyMorphIndices(kyxAvatar2CompactSkinningDataId id,
                                                                        void* dataBuffer, uint32_t dataBufferSize,
                                                                        uint32_t stride);
/* Describes the morph next entries buffer (the next entry of each morph entry's vertex chain):
 * format, size, element size and count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetMorphNextEntriesMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the morph next entries buffer; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyMorphNextEntries(kyxAvatar2CompactSkinningDataId id,
                                                                            void* dataBuffer, uint32_t dataBufferSize,
                                                                            uint32_t stride);
/* Describes the morph counts buffer (the number of morph entries of each morphed vertex): format,
 * size, element size and count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_GetNumMorphsBufferMetaData(
    kyxAvatar2CompactSkinningDataId id, kyxAvatar2CompactSkinningBufferMetaData* metaData);
/* Copies the morph counts buffer; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxCompactSkinningData_CopyNumMorphsBuffer(kyxAvatar2CompactSkinningDataId id,
                                                                           void* dataBuffer, uint32_t dataBufferSize,
                                                                           uint32_t stride);

#ifdef __cplusplus
}
#endif

#endif
