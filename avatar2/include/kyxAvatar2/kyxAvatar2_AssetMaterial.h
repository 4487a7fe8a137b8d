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

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetMaterialTextureByIndex(
    kyxAvatar2PrimitiveId id, uint32_t index, kyxAvatar2MaterialTexture* materialTexture);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetPrimitiveMaterialName(kyxAvatar2PrimitiveId id, char* buffer,
                                                                         uint32_t bufferSize);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetNumMaterialExtensions(kyxAvatar2PrimitiveId id,
                                                                             uint32_t* numExtensions);
/* With a buffer of two bytes or more: copies the name and sets *nameBufferSize to its
 * size with the terminator. Without one: only sets that size. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetMaterialExtensionName(kyxAvatar2PrimitiveId id,
                                                                             uint32_t extensionIndex,
                                                                             char* nameBuffer,
                                                                             uint32_t* nameBufferSize);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetNumEntriesInMaterialExtensionByIndex(
    kyxAvatar2PrimitiveId id, uint32_t extensionIndex, uint32_t* numEntries);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_MaterialExtensionEntryMetaDataByIndex(
    kyxAvatar2PrimitiveId id, uint32_t extensionIndex, uint32_t entryIndex,
    kyxAvatar2MaterialExtensionEntryMetaData* metaData);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_MaterialExtensionEntryDataByIndex(
    kyxAvatar2PrimitiveId id, uint32_t extensionIndex, uint32_t entryIndex, char* nameBuffer,
    uint32_t nameBufferSize, void* dataBuffer, uint32_t dataBufferSize);

/* bufferSize at least joint count x sizeof(kyxAvatar2JointInfo). */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetJointInfo(kyxAvatar2PrimitiveId id,
                                                                 kyxAvatar2JointInfo* buffer, uint32_t bufferSize);

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetSubMeshCount(kyxAvatar2PrimitiveId id,
                                                                    uint32_t* subMeshCount);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetSubMeshByIndex(kyxAvatar2PrimitiveId id,
                                                                      uint32_t subMeshIndex,
                                                                      kyxAvatar2SubMesh* submesh);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetSubMeshMaterialName(kyxAvatar2PrimitiveId id,
                                                                           uint32_t subMeshIndex, char* nameBuffer,
                                                                           uint32_t nameBufferSize);

/* A null name reads as the empty name. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_DeduceMaterialSubMeshFromName(uint32_t* subMeshFlags,
                                                                              const char* materialName);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_DeduceMaterialSubMeshFromNameView(kyxAvatar2StringView matName,
                                                                                  uint32_t* subMeshFlags);

#ifdef __cplusplus
}
#endif

#endif
