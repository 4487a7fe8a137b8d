#ifndef KYXAVATAR2_ASSET_MATERIAL_H
#define KYXAVATAR2_ASSET_MATERIAL_H

/* Per primitive of a loaded asset: its material (textures, name, the entries of its
 * glTF material extensions), its skin's joints and its mesh's sub-meshes; and the
 * sub-mesh kind a material or sub-mesh name stands for. */

#include "kyxAvatar2_Asset.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Texture kinds: 0 base colour, 1 normal, 2 occlusion, 3 metallic-roughness,
 * 4 emissive, 5 a texture named in a material extension. image is
 * kyxAvatar2MaterialTexture_NoImage when the material has no texture of the kind, 0
 * when its image did not load. */
enum { kyxAvatar2MaterialTexture_NoImage = 0x7FFFFFFE };
typedef struct kyxAvatar2MaterialTexture {
  uint32_t kind;
  float factor[4];
  kyxAvatar2ImageId image;
} kyxAvatar2MaterialTexture;

/* Entry types: 0 texture (a u32 image id), 1 float, 2 32-bit integer, 3 three
 * floats, 4 four floats. nameSize counts the terminator. */
typedef struct kyxAvatar2MaterialExtensionEntryMetaData {
  uint32_t type;
  uint32_t nameSize;
  uint32_t dataSize;
} kyxAvatar2MaterialExtensionEntryMetaData;

/* One joint of a skin: its glTF node and its inverse bind matrix (column order, client
 * axes). */
typedef struct kyxAvatar2JointInfo {
  int32_t joint;
  float inverseBindMatrix[16];
} kyxAvatar2JointInfo;

typedef struct kyxAvatar2SubMesh {
  uint32_t indexStart;
  uint32_t indexCount;
  uint16_t vertexStart;
  uint16_t vertexCount;
  float minUVValues[2];
  float maxUVValues[2];
  float minValues[3];
  float maxValues[3];
  uint8_t padding[4];
} kyxAvatar2SubMesh;

/* Sub-mesh kinds: the first of these words found in the lower-cased name decides. */
enum {
  kyxAvatar2SubMesh_Outfit = 0x1, /* "outfit", "eyewear" */
  kyxAvatar2SubMesh_Body = 0x2,
  kyxAvatar2SubMesh_Head = 0x4,
  kyxAvatar2SubMesh_Hair = 0x8,
  kyxAvatar2SubMesh_Brow = 0x10,
  kyxAvatar2SubMesh_LeftEye = 0x20,
  kyxAvatar2SubMesh_RightEye = 0x40,
  kyxAvatar2SubMesh_Lash = 0x80,
  kyxAvatar2SubMesh_Facial = 0x100,
  kyxAvatar2SubMesh_Headwear = 0x200,
  kyxAvatar2SubMesh_Piercing = 0x400 /* "iercing", "ring" */
};

/* The texture at index, 0 to kyxAvatar2PrimitiveInfo.materialTextureCount - 1, of the primitive's
 * material. NotFound for an unknown primitive or one without material; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetMaterialTextureByIndex(
    kyxAvatar2PrimitiveId id, uint32_t index, kyxAvatar2MaterialTexture* materialTexture);
/* The material's name, terminated; bufferSize in bytes; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetPrimitiveMaterialName(kyxAvatar2PrimitiveId id, char* buffer,
                                                                         uint32_t bufferSize);
/* The number of glTF extensions of the material; extension indices run below it; any thread after
 * start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetNumMaterialExtensions(kyxAvatar2PrimitiveId id,
                                                                             uint32_t* numExtensions);
/* The extension's name. *nameBufferSize is the buffer's size in bytes. With a buffer of two bytes
 * or more: copies the name and sets *nameBufferSize to its size with the terminator. Without one:
 * only sets that size (NotFound past the last extension); any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetMaterialExtensionName(kyxAvatar2PrimitiveId id,
                                                                             uint32_t extensionIndex,
                                                                             char* nameBuffer,
                                                                             uint32_t* nameBufferSize);
/* The number of entries of one extension; entry indices run below it; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetNumEntriesInMaterialExtensionByIndex(
    kyxAvatar2PrimitiveId id, uint32_t extensionIndex, uint32_t* numEntries);
/* An entry's type and the sizes in bytes of its name and data, for the buffers of
 * kyxAvatar2Primitive_MaterialExtensionEntryDataByIndex; NotFound for no such entry; any thread
 * after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_MaterialExtensionEntryMetaDataByIndex(
    kyxAvatar2PrimitiveId id, uint32_t extensionIndex, uint32_t entryIndex,
    kyxAvatar2MaterialExtensionEntryMetaData* metaData);
/* Copies an entry's name (nameBufferSize bytes) and its data (dataBufferSize bytes, at
 * least its metadata's dataSize); any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_MaterialExtensionEntryDataByIndex(
    kyxAvatar2PrimitiveId id, uint32_t extensionIndex, uint32_t entryIndex, char* nameBuffer,
    uint32_t nameBufferSize, void* dataBuffer, uint32_t dataBufferSize);

/* The joints of the primitive's skin, in skin order. bufferSize is in bytes: at least
 * kyxAvatar2PrimitiveInfo.jointCount x sizeof(kyxAvatar2JointInfo) (68). NotFound for a
 * primitive without a skin; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetJointInfo(kyxAvatar2PrimitiveId id,
                                                                 kyxAvatar2JointInfo* buffer, uint32_t bufferSize);

/* The number of sub-meshes of the primitive's mesh; sub-mesh indices run below it.
 * BadParameter for an unknown primitive; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetSubMeshCount(kyxAvatar2PrimitiveId id,
                                                                    uint32_t* subMeshCount);
/* One sub-mesh's index and vertex ranges and bounds; IndexOutOfRange past the count; any thread
 * after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetSubMeshByIndex(kyxAvatar2PrimitiveId id,
                                                                      uint32_t subMeshIndex,
                                                                      kyxAvatar2SubMesh* submesh);
/* The material name of one sub-mesh, terminated; nameBufferSize in bytes; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetSubMeshMaterialName(kyxAvatar2PrimitiveId id,
                                                                           uint32_t subMeshIndex, char* nameBuffer,
                                                                           uint32_t nameBufferSize);

/* The kyxAvatar2SubMesh_* bit a material or sub-mesh name stands for (0 for none),
 * callable from any thread once started. A null or empty name answers BadParameter
 * with the flags 0; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_DeduceMaterialSubMeshFromName(uint32_t* subMeshFlags,
                                                                              const char* materialName);
/* The same, for a name given by pointer and size in bytes; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_DeduceMaterialSubMeshFromNameView(kyxAvatar2StringView matName,
                                                                                  uint32_t* subMeshFlags);

#ifdef __cplusplus
}
#endif

#endif
