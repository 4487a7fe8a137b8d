/* libkyxgpuskinning: prepares skinning data for GPU skinning in the host's memory.
 *
 * Every entry point answers a kyxGpuSkinningResult bit set: 0 on success, else the
 * bits of every fault found (checks do not stop at the first fault). A call that
 * reports a fault has changed nothing. Call kyxGpuSkinning_Initialize first: every
 * other entry point answers 0x100 (with its other faults) before it or after
 * kyxGpuSkinning_Shutdown. Each line below names the faults of its own arguments.
 *
 * Threads: any thread may call any entry point. The atlas packer calls, Initialize and
 * Shutdown serialise on one library lock; the encoders take no lock (they read only
 * their arguments and write only the caller's buffers), so they run in parallel with
 * everything, each on its own buffers. Each line below names its rule. Thread words:
 * "library lock", "no lock".
 *
 * Units: sizes named ...SizeInBytes and outputSize are bytes; widths and heights are
 * texels; counts are elements (vertices, morph targets). Positions, normals and deltas
 * are the caller's own floats, in its own units and axes.
 */
#ifndef KYX_GPU_SKINNING_H
#define KYX_GPU_SKINNING_H

#include <stdint.h>

#define KYX_GPU_SKINNING_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t kyxGpuSkinningResult;

enum {
  kyxGpuSkinningResult_Success = 0x0,
  /* The interleaved neutral pose buffer could not be written; also an atlas packer
     operation that ran out of memory (nothing was changed). */
  kyxGpuSkinningResult_EncodeFailed = 0x1,
  kyxGpuSkinningResult_InvalidHandle = 0x2,     /* packer id or skinner handle 0, or unknown packer */
  kyxGpuSkinningResult_InvalidBlock = 0x4,      /* block id 0xFFFFFFFF */
  kyxGpuSkinningResult_InvalidArgument = 0x8,   /* zero size or count, size too large, bad format */
  kyxGpuSkinningResult_NullPointer = 0x10,      /* a required pointer is null */
  kyxGpuSkinningResult_BufferTooSmall = 0x20,   /* the output is smaller than the data */
  kyxGpuSkinningResult_NotInitialized = 0x100,
  kyxGpuSkinningResult_SkinnerUnavailable = 0x200,
  kyxGpuSkinningResult_BlockNotFound = 0x10000
};

/* Element formats of textures and buffers. */
typedef uint32_t kyxGpuSkinningFormat;
enum {
  kyxGpuSkinningFormat_Float32x4 = 0,     /* 16 bytes */
  kyxGpuSkinningFormat_Float16x4 = 1,     /* 8 bytes, binary16 halves */
  kyxGpuSkinningFormat_Packed1010102 = 2, /* 4 bytes: three signed 10-bit fields and a 2-bit field */
  kyxGpuSkinningFormat_UInt16x4 = 3,      /* 8 bytes */
  kyxGpuSkinningFormat_UInt8x4 = 4        /* 4 bytes */
};

/* Atlas packing policies. */
enum {
  kyxGpuSkinningAtlasPackerPolicy_Runtime = 0, /* shelves with a waste map */
  kyxGpuSkinningAtlasPackerPolicy_Offline = 1  /* maximal rectangles */
};

/* Block id answered for a block larger than the page. */
#define KYX_GPU_SKINNING_INVALID_BLOCK 0xFFFFFFFFu
/* meshVertToAffectedVert entry of a vertex that no morph target moves. */
#define KYX_GPU_SKINNING_UNAFFECTED_VERTEX 0xFFFFFFFFu
/* Largest vertex count of the morph-target entry points (vertex indices are 16-bit). */
#define KYX_GPU_SKINNING_MAX_MORPH_VERTICES 65536u

typedef struct kyxGpuSkinningTextureDesc {
  uint32_t width;       /* texels per row */
  uint32_t height;      /* rows */
  uint32_t sizeInBytes; /* width * height * 16 */
} kyxGpuSkinningTextureDesc;

typedef struct kyxGpuSkinningBufferDesc {
  uint32_t sizeInBytes; /* count * element size */
  uint32_t count;
  uint32_t format; /* kyxGpuSkinningFormat */
} kyxGpuSkinningBufferDesc;

typedef struct kyxGpuSkinningAtlasBlockResult {
  uint32_t x, y;          /* corner on the page, in texels */
  uint32_t width, height; /* placed size; the runtime policy may swap them */
  uint32_t page;
} kyxGpuSkinningAtlasBlockResult;

typedef struct kyxGpuSkinningMorphTargetTextureInfo {
  uint32_t textureDataSizeInBytes;
  uint32_t vertexCount;
  uint32_t affectedVertexCount;
  uint32_t firstAffectedVertex;
  uint32_t lastAffectedVertex;
  uint32_t textureWidth;
  uint32_t textureHeight;
  uint32_t rowsPerMorphTarget;
  uint32_t morphTargetCount;
  float positionRange[3];
  float normalRange[3];
  float tangentRange[3];
} kyxGpuSkinningMorphTargetTextureInfo;

typedef struct kyxGpuSkinningMorphTargetBufferMetaData {
  uint32_t bufferDataSizeInBytes;
  uint32_t affectedVertexCount;
  float positionRange[3];
  float normalRange[3];
  float tangentRange[3];
  uint32_t affectedVertexCountByWeightClass[5];
  uint32_t unaffectedVertexCountByWeightClass[5];
  uint32_t morphTargetCount;
  uint32_t format;
} kyxGpuSkinningMorphTargetBufferMetaData;

/* ---- Library frame ---- */

/* Starts the library; a second call discards every atlas packer. Answers 0 (0x1 when
   memory is short); library lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_Initialize(void);
/* Destroys every atlas packer and ends the library; 0x100 when it is not started;
   library lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_Shutdown(void);

/* The skinner is never available: these answer kyxGpuSkinningResult_SkinnerUnavailable. */

/* 0x200, with 0x10 for a null outHandle and 0x8 for a zero count; *outHandle is not
   written; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_SkinnerCreate(uint32_t firstCount, uint32_t secondCount,
                                                                       void* reserved, uint32_t* outHandle);
/* 0x200, with 0x2 for handle 0; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_SkinnerDestroy(uint32_t handle);
/* 0x200, with 0x2 for handle 0; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_SkinnerUpdate(uint32_t handle);

/* ---- Atlas packer ---- */

/* Makes a packer of pages pageWidth x pageHeight texels into *outPackerId (ids start at
   1). 0x8 for a zero side, a side above 2^31 - 1 or a policy other than 0 (runtime)
   and 1 (offline); 0x10 for a null outPackerId; library lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_AtlasPackerCreate(uint32_t pageWidth, uint32_t pageHeight,
                                                                           uint32_t policy, uint32_t* outPackerId);
/* Destroys the packer with its blocks; 0x2 for id 0; an unknown id answers 0; library
   lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_AtlasPackerDestroy(uint32_t packerId);
/* Places a block of blockWidth x blockHeight texels and writes its id. A block larger
   than the page answers 0 with block id KYX_GPU_SKINNING_INVALID_BLOCK. 0x2 for id 0 or
   an unknown packer, 0x8 for a zero side, 0x10 for a null outBlockId; library lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_AtlasPackerAddBlock(uint32_t packerId, uint32_t blockWidth,
                                                                             uint32_t blockHeight,
                                                                             uint32_t* outBlockId);
/* Blocks are never freed: the block keeps its place, its result and its id; answers 0.
   0x2 for id 0 or an unknown packer, 0x4 for KYX_GPU_SKINNING_INVALID_BLOCK; library
   lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_AtlasPackerRemoveBlock(uint32_t packerId, uint32_t blockId);
/* Where the block was placed. 0x2 for id 0 or an unknown packer, 0x10 for a null
   outResult, 0x4 for KYX_GPU_SKINNING_INVALID_BLOCK, 0x10000 for an id the packer never
   gave; library lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_AtlasPackerResultsForBlock(
    uint32_t packerId, uint32_t blockId, kyxGpuSkinningAtlasBlockResult* outResult);

/* ---- Morph targets ----
 * Delta arrays hold one pointer per morph target, each to vertexCount deltas of three
 * floats; a null pointer means the target has no delta for that attribute. */

/* Finds the vertices any morph target moves: meshVertToAffectedVert receives vertexCount
   entries (the vertex's row among the affected ones, or KYX_GPU_SKINNING_UNAFFECTED_VERTEX),
   textureInfo the layout and size in bytes of the morph texture for textures at most
   maxTextureWidth texels wide, and the value ranges the format quantises with. 0x10 for
   a null array or output, 0x8 for a zero width or count or more than
   KYX_GPU_SKINNING_MAX_MORPH_VERTICES vertices; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert(
    uint32_t maxTextureWidth, uint32_t vertexCount, uint32_t morphTargetCount, uint32_t format,
    const float* const* positionDeltas, const float* const* normalDeltas, uint32_t* meshVertToAffectedVert,
    kyxGpuSkinningMorphTargetTextureInfo* textureInfo);
/* As kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert, with tangent deltas (not
   null); no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVertWithTangents(
    uint32_t maxTextureWidth, uint32_t vertexCount, uint32_t morphTargetCount, uint32_t format,
    const float* const* positionDeltas, const float* const* normalDeltas, const float* const* tangentDeltas,
    uint32_t* meshVertToAffectedVert, kyxGpuSkinningMorphTargetTextureInfo* textureInfo);

/* Writes the morph texture that textureInfo describes from the map and deltas the info
   was made from; textureData holds textureInfo->textureDataSizeInBytes bytes. 0x10 for a
   null argument; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_MorphTargetEncodeTextureData(
    const kyxGpuSkinningMorphTargetTextureInfo* textureInfo, const uint32_t* meshVertToAffectedVert, uint32_t format,
    const float* const* positionDeltas, const float* const* normalDeltas, void* textureData);
/* As kyxGpuSkinning_MorphTargetEncodeTextureData, with tangent deltas (not null); no
   lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_MorphTargetEncodeTextureDataWithTangents(
    const kyxGpuSkinningMorphTargetTextureInfo* textureInfo, const uint32_t* meshVertToAffectedVert, uint32_t format,
    const float* const* positionDeltas, const float* const* normalDeltas, const float* const* tangentDeltas,
    void* textureData);

/* Describes the morph buffer (its size in bytes, ranges and weight classes) and fills
   vertexOrder (vertexCount entries); jointWeights: four floats per vertex. 0x10 for a
   null argument, 0x8 for a zero count or more than KYX_GPU_SKINNING_MAX_MORPH_VERTICES
   vertices; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_MorphTargetGetBufferMetaData(
    uint32_t vertexCount, uint32_t morphTargetCount, uint32_t format, const float* const* positionDeltas,
    const float* const* normalDeltas, const float* jointWeights, uint16_t* vertexOrder,
    kyxGpuSkinningMorphTargetBufferMetaData* bufferMetaData);
/* As kyxGpuSkinning_MorphTargetGetBufferMetaData, with tangent deltas (not null); no
   lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_MorphTargetGetBufferMetaDataWithTangents(
    uint32_t vertexCount, uint32_t morphTargetCount, uint32_t format, const float* const* positionDeltas,
    const float* const* normalDeltas, const float* const* tangentDeltas, const float* jointWeights,
    uint16_t* vertexOrder, kyxGpuSkinningMorphTargetBufferMetaData* bufferMetaData);

/* Writes the morph buffer that bufferMetaData describes, in vertexOrder; bufferData
   holds bufferMetaData->bufferDataSizeInBytes bytes. 0x10 for a null argument; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_MorphTargetEncodeBufferData(
    const kyxGpuSkinningMorphTargetBufferMetaData* bufferMetaData, const uint16_t* vertexOrder,
    const float* const* positionDeltas, const float* const* normalDeltas, void* bufferData);
/* As kyxGpuSkinning_MorphTargetEncodeBufferData; tangentDeltas may be null: the buffer
   then has the two-attribute layout; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_MorphTargetEncodeBufferDataWithTangents(
    const kyxGpuSkinningMorphTargetBufferMetaData* bufferMetaData, const uint16_t* vertexOrder,
    const float* const* positionDeltas, const float* const* normalDeltas, const float* const* tangentDeltas,
    void* bufferData);

/* ---- Indirection textures ---- */

/* The bytes of one texture coordinate, 12 (three floats); 0x10 for a null outSize; no
   lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_IndirectionTextureInfoTexCoordsSizeInBytes(
    uint32_t* outSize);
/* The bytes of one texel, 16; 0x10 for a null outSize; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_IndirectionTextureInfoTexelSizeInBytes(uint32_t* outSize);

/* blockRect: x, y, width, height of the block (the first four fields of its
 * kyxGpuSkinningAtlasBlockResult). defaultCoordinate: three floats. Each row array
 * receives vertexCount coordinates of three floats. */

/* Writes each vertex's atlas coordinates into the two row arrays: the default
   coordinate for an unaffected vertex. 0x10 for a null argument, 0x8 for a zero atlas
   side or vertex count, or a block without width while a vertex is affected; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_IndirectionTextureInfoPopulateTextureCoordinateArrays(
    const uint32_t* blockRect, uint32_t page, uint32_t atlasWidth, uint32_t atlasHeight,
    const float* defaultCoordinate, uint32_t vertexCount, uint32_t reserved, const uint32_t* meshVertToAffectedVert,
    float* row0Coordinates, float* row1Coordinates);
/* As kyxGpuSkinning_IndirectionTextureInfoPopulateTextureCoordinateArrays, with a third
   row (not null); no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult
kyxGpuSkinning_IndirectionTextureInfoPopulateTextureCoordinateArraysWithTangents(
    const uint32_t* blockRect, uint32_t page, uint32_t atlasWidth, uint32_t atlasHeight,
    const float* defaultCoordinate, uint32_t vertexCount, uint32_t reserved, const uint32_t* meshVertToAffectedVert,
    float* row0Coordinates, float* row1Coordinates, float* row2Coordinates);

/* Writes the indirection texture (textureWidth x textureHeight texels of 16 bytes) from
   vertexCount coordinates per row array; outputSize is textureData's size in bytes,
   0x20 when it is smaller than the texture. 0x10 for a null argument, 0x8 for a zero
   side or count, a texture beyond 2^32 bytes or too few rows for the vertices; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_IndirectionTextureInfoPopulateTextureData(
    uint32_t textureWidth, uint32_t textureHeight, uint32_t vertexCount, const float* row0Coordinates,
    const float* row1Coordinates, void* textureData, uint32_t outputSize);
/* As kyxGpuSkinning_IndirectionTextureInfoPopulateTextureData, with a third row array
   (not null); no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_IndirectionTextureInfoPopulateTextureDataWithTangents(
    uint32_t textureWidth, uint32_t textureHeight, uint32_t vertexCount, const float* row0Coordinates,
    const float* row1Coordinates, const float* row2Coordinates, void* textureData, uint32_t outputSize);

/* ---- Neutral pose ----
 * positions and normals: three floats per vertex; tangents: four (w is the handedness). */

/* The size of the neutral-pose texture for vertexCount vertices in textures at most
   maxTextureWidth texels wide; EncodeTextureData writes it (outputSize: textureData's
   bytes, at least desc->sizeInBytes; tangents may be null). EncodeBufferData writes the
   interleaved vertex buffer in format 0 (floats) or 1 (halves), others 0x1; padToFour
   non-zero pads positions and normals to four components; outputSize is its bytes, at
   least vertexCount x the record size. */

/* The neutral-pose texture's size and shape into *outDesc; 0x10 for a null outDesc, 0x8
   for a zero width or count or a texture beyond 2^32 bytes; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_NeutralPoseTextureDesc(uint32_t maxTextureWidth,
                                                                                uint32_t vertexCount,
                                                                                uint8_t withTangents,
                                                                                kyxGpuSkinningTextureDesc* outDesc);
/* Writes the neutral-pose texture that desc describes. 0x10 for a null desc, positions,
   normals or textureData; 0x8 for a zero outputSize or count or a desc with a zero side;
   0x20 for an output smaller than desc->sizeInBytes or a desc too small for vertexCount
   vertices (with tangents when given); no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_NeutralPoseEncodeTextureData(
    const kyxGpuSkinningTextureDesc* desc, uint32_t vertexCount, const float* positions, const float* normals,
    const float* tangents, void* textureData, uint32_t outputSize);
/* Writes the interleaved vertex buffer. 0x10 for null positions or bufferData, 0x8 for a
   zero size or count; 0x1 for another format or an output smaller than the buffer; no
   lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_NeutralPoseEncodeBufferData(
    uint32_t vertexCount, const float* positions, const float* normals, const float* tangents, uint32_t format,
    uint8_t padToFour, void* bufferData, uint32_t outputSize);

/* The size in bytes, count and format of one attribute's buffer of vertexCount elements
   in the format; the Encode...BufferData calls below fill such a buffer
   (desc->sizeInBytes bytes). */

/* The positions buffer's desc; 0x10 for a null outDesc, 0x8 for a zero count, a format
   positions do not take or a size beyond 2^32 bytes; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_NeutralPositionsBufferDesc(uint32_t vertexCount,
                                                                                    uint32_t format,
                                                                                    kyxGpuSkinningBufferDesc* outDesc);
/* The normals buffer's desc, as the positions'; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_NeutralNormalsBufferDesc(uint32_t vertexCount,
                                                                                  uint32_t format,
                                                                                  kyxGpuSkinningBufferDesc* outDesc);
/* The tangents buffer's desc, as the positions'; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_NeutralTangentsBufferDesc(uint32_t vertexCount,
                                                                                   uint32_t format,
                                                                                   kyxGpuSkinningBufferDesc* outDesc);

/* Writes the positions buffer that desc describes: element k is source vertex
   vertexOrder[k]. 0x10 for a null argument, 0x8 for a desc the call does not take or a
   vertexOrder entry beyond desc->count; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_EncodeNeutralPositionsBufferData(
    const kyxGpuSkinningBufferDesc* desc, const float* positions, const uint16_t* vertexOrder, void* bufferData);
/* The normals buffer, as the positions'; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_EncodeNeutralNormalsBufferData(
    const kyxGpuSkinningBufferDesc* desc, const float* normals, const uint16_t* vertexOrder, void* bufferData);
/* The tangents buffer, as the positions'; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_EncodeNeutralTangentsBufferData(
    const kyxGpuSkinningBufferDesc* desc, const float* tangents, const uint16_t* vertexOrder, void* bufferData);

/* ---- Joints ----
 * jointIndices: four uint16 per vertex; jointWeights: four floats per vertex. */

/* The size of the joint texture for vertexCount vertices in textures at most
   maxTextureWidth texels wide; EncodeTextureData writes it (outputSize: textureData's
   bytes, at least desc->sizeInBytes). The buffer descriptors and encoders work as the
   neutral-pose ones do: weights as four floats, indices in the format. */

/* The joint texture's size and shape into *outDesc; 0x10 for a null outDesc, 0x8 for a
   zero width or count or a texture beyond 2^32 bytes; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_JointTextureDesc(uint32_t maxTextureWidth,
                                                                          uint32_t vertexCount,
                                                                          kyxGpuSkinningTextureDesc* outDesc);
/* Writes the joint texture that desc describes. 0x10 for a null argument, 0x8 for a zero
   count, 0x20 for an output smaller than desc->sizeInBytes or a desc smaller than
   vertexCount texels; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_JointEncodeTextureData(
    const kyxGpuSkinningTextureDesc* desc, uint32_t vertexCount, const uint16_t* jointIndices,
    const float* jointWeights, void* textureData, uint32_t outputSize);
/* The weights buffer's desc (four floats a vertex), as the positions'; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_JointWeightsBufferDesc(uint32_t vertexCount,
                                                                                kyxGpuSkinningBufferDesc* outDesc);
/* The indices buffer's desc in the format, as the positions'; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_JointIndicesBufferDesc(uint32_t vertexCount,
                                                                                uint32_t format,
                                                                                kyxGpuSkinningBufferDesc* outDesc);
/* Writes the weights buffer, as the neutral positions'; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_EncodeJointWeightsBufferData(
    const kyxGpuSkinningBufferDesc* desc, const float* jointWeights, const uint16_t* vertexOrder, void* bufferData);
/* Writes the indices buffer, as the neutral positions'; a desc in a format without an
   index buffer writes nothing and answers 0; no lock. */
KYX_GPU_SKINNING_API kyxGpuSkinningResult kyxGpuSkinning_EncodeJointIndicesBufferData(
    const kyxGpuSkinningBufferDesc* desc, const uint16_t* jointIndices, const uint16_t* vertexOrder,
    void* bufferData);

#ifdef __cplusplus
}
#endif

#endif
