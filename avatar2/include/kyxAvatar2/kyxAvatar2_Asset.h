#ifndef KYXAVATAR2_ASSET_H
#define KYXAVATAR2_ASSET_H

/* Loaded assets: resources, load requests, primitives, images, vertex buffers, morph
 * targets, materials, sub-meshes and the compact per-vertex attribute words.
 *
 * Buffers stay the caller's. A buffer is given by pointer and size in bytes and, for
 * per-vertex data, a stride in bytes (0 means the element's own size); a strided copy
 * of n elements of size e needs stride x (n - 1) + e bytes, and a shorter buffer
 * answers BufferTooSmall. Name buffers keep their last byte for the terminator.
 * Apart from the three request queries, these functions may be called from any
 * thread once the system is started; the caller keeps a resource's release from
 * overlapping reads of it. */

#include <stddef.h>
#include <stdint.h>

#include "kyxAvatar2_Entity.h"
#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Types.h"
#include "kyxAvatar2_Values.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The result of one load; 0 is never a resource. */
typedef int32_t kyxAvatar2ResourceId;
enum { kyxAvatar2ResourceId_Invalid = 0 };

/* Items inside a loaded resource. */
typedef uint32_t kyxAvatar2PrimitiveId;
enum { kyxAvatar2PrimitiveId_Invalid = 0 };
typedef uint32_t kyxAvatar2VertexBufferId;
typedef uint32_t kyxAvatar2MorphTargetBufferId;
typedef uint32_t kyxAvatar2ImageId;

typedef struct kyxAvatar2Vector4us {
  uint16_t x;
  uint16_t y;
  uint16_t z;
  uint16_t w;
} kyxAvatar2Vector4us;

/* One primitive (44 bytes). maxIndex is 65534 when there are no indices. alphaMode:
 * 0 opaque, 1 mask, 2 blend. */
typedef struct kyxAvatar2PrimitiveInfo {
  kyxAvatar2PrimitiveId id;
  kyxAvatar2VertexBufferId vertexBufferId;
  kyxAvatar2MorphTargetBufferId morphTargetBufferId; /* 0: none */
  uint32_t compactSkinningDataId;                    /* 0: none */
  uint32_t indexCount;
  uint16_t minIndex;
  uint16_t maxIndex;
  uint32_t alphaMode;
  uint32_t materialTextureCount;
  uint32_t jointCount;
  uint32_t skeletonRootNode;
  uint32_t vertexStatistic;
} kyxAvatar2PrimitiveInfo;

/* One image (24 bytes), from its first kept mip level on. */
typedef struct kyxAvatar2ImageInfo {
  kyxAvatar2ImageId id;
  uint32_t format;
  uint32_t width;
  uint32_t height;
  uint32_t mipCount;
  uint32_t dataSize;
} kyxAvatar2ImageInfo;

/* One load request (32 bytes). */
typedef struct kyxAvatar2LoadRequestInfo {
  int32_t id;
  int32_t entityId;
  int32_t state;
  int32_t failureReason;
  int32_t type;
  int64_t httpResponseCode;
} kyxAvatar2LoadRequestInfo;

/* Loads and load requests. The two counts answer a number, not a result; their
 * refusals come back as the values 3, 10 and 11 of the results. */
KYXAVATAR2_API int32_t kyxAvatar2Asset_GetNumberOutstandingAssets(void);
KYXAVATAR2_API int32_t kyxAvatar2Asset_GetEntityPendingCount(kyxAvatar2EntityId entityId);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetLoadRequestInfo(kyxAvatar2RequestId requestId,
                                                                   kyxAvatar2LoadRequestInfo* loadRequestInfo);

/* Resources. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_ReleaseResource(kyxAvatar2ResourceId id);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_ResourceReadyToRender(kyxAvatar2ResourceId id);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetName(kyxAvatar2ResourceId id, char* buffer, uint32_t bufferSize);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetPrimitiveCount(kyxAvatar2ResourceId id, int32_t* count);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetImageCount(kyxAvatar2ResourceId id, int32_t* count);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetPrimitiveByIndex(kyxAvatar2ResourceId id, uint32_t index,
                                                                    kyxAvatar2PrimitiveInfo* output);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetImageByIndex(kyxAvatar2ResourceId id, uint32_t index,
                                                                kyxAvatar2ImageInfo* output);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetImageDataByIndex(kyxAvatar2ResourceId resourceId,
                                                                    uint32_t imageIndex, void* imageBuffer,
                                                                    uint32_t bufferSize);

/* Names of single items, found by item id. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetImageName(kyxAvatar2ImageId id, char* buffer,
                                                             uint32_t bufferSize);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetPrimitiveName(kyxAvatar2PrimitiveId id, char* buffer,
                                                                 uint32_t bufferSize);

/* Flags of a primitive's mesh. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetLodFlags(kyxAvatar2PrimitiveId id, uint32_t* lodFlags);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetManifestationFlags(kyxAvatar2PrimitiveId id,
                                                                      uint32_t* manifestationFlags);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetViewFlags(kyxAvatar2PrimitiveId id, uint32_t* viewFlags);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetSubMeshInclusionFlags(kyxAvatar2PrimitiveId id,
                                                                         uint32_t* submeshInclusionFlags);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetQuality(kyxAvatar2PrimitiveId id, uint32_t* quality);

#ifdef __cplusplus
}
#endif

#endif
