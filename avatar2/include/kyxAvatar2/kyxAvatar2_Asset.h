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
 * overlapping reads of it. While kyxAvatar2_Shutdown runs (its status-2 resource notices),
 * the queries of this header and of those including it read no asset: counts answer 0
 * (with Success), release and ready-to-render Success, any other as for an unknown id,
 * logging as for one too (kyxAvatar2Asset_GetName answers BadParameter and logs "Cannot
 * find collection for resource id N" at error level). */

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
 * 0 opaque, 1 mask, 2 blend. jointCount is the number of its skin's joints: the number
 * of matrices kyxAvatar2Render_GetSkinTransforms writes for it. */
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

/* A resource notice's status (kyxAvatar2ResourceNotice, kyxAvatar2_System.h). */
enum {
  kyxAvatar2ResourceStatus_NotLoaded = 0, /* a load produced no model; resourceId 0 */
  kyxAvatar2ResourceStatus_Loaded = 1,    /* upload it, then kyxAvatar2Asset_ResourceReadyToRender */
  kyxAvatar2ResourceStatus_Unloaded = 2   /* no entity uses it any more; its id is gone */
};

/* The state of a load request (kyxAvatar2LoadRequestInfo.state). A request ends in
 * Success, Failed or Cancelled; ClientLoad waits for the host's
 * kyxAvatar2Asset_ResourceReadyToRender. */
enum {
  kyxAvatar2LoadRequestState_None = 0,
  kyxAvatar2LoadRequestState_PendingSpecification = 1, /* asking the web service for the avatar */
  kyxAvatar2LoadRequestState_CdnLoad = 2,              /* downloading the avatar's asset */
  kyxAvatar2LoadRequestState_LoadFromUri = 3,
  kyxAvatar2LoadRequestState_LoadFromMemory = 4,
  kyxAvatar2LoadRequestState_ParseAsset = 5,
  kyxAvatar2LoadRequestState_ClientLoad = 6, /* loaded; waiting for the host */
  kyxAvatar2LoadRequestState_Success = 7,
  kyxAvatar2LoadRequestState_Failed = 8, /* failureReason says why */
  kyxAvatar2LoadRequestState_Cancelled = 9
};

/* Why a load request failed (kyxAvatar2LoadRequestInfo.failureReason). */
enum {
  kyxAvatar2LoadRequestFailure_None = 0,
  kyxAvatar2LoadRequestFailure_CdnLoadInProgress = 1,
  kyxAvatar2LoadRequestFailure_NoAssetProfile = 2,
  kyxAvatar2LoadRequestFailure_SpecRequestFailed = 3,
  kyxAvatar2LoadRequestFailure_SpecParseFailed = 4,
  kyxAvatar2LoadRequestFailure_SpecRequestCancelled = 5,
  kyxAvatar2LoadRequestFailure_MissingAvatar = 6,
  kyxAvatar2LoadRequestFailure_SpecHasInvalidAnimSet = 7,
  kyxAvatar2LoadRequestFailure_SpecHasInvalidModel = 8,
  kyxAvatar2LoadRequestFailure_InvalidUri = 9,             /* no loader serves the URI's scheme */
  kyxAvatar2LoadRequestFailure_AssetNotFound = 10,         /* the loader of the scheme found nothing */
  kyxAvatar2LoadRequestFailure_MismatchedLoadFilters = 11, /* no mesh passes the load's filters */
  /* A download failed; httpResponseCode says how. 200: the server answered, but the body
   * did not arrive whole: it ran past the body limit (counted, or announced larger than
   * the limit) or the transfer broke or stalled after the headers. 0: no answer at all
   * (no connection, or a time-out before the headers). Another code: the server's own
   * refusal. */
  kyxAvatar2LoadRequestFailure_HttpLoadFailed = 12,
  kyxAvatar2LoadRequestFailure_CacheLoadFailed = 13,
  kyxAvatar2LoadRequestFailure_DiskLoadFailed = 14,
  kyxAvatar2LoadRequestFailure_ParseFailed = 15,
  kyxAvatar2LoadRequestFailure_Unknown = 16
};

/* What a load request loads (kyxAvatar2LoadRequestInfo.type). */
enum {
  kyxAvatar2LoadRequestType_User = 0, /* a user's avatar, through the web service */
  kyxAvatar2LoadRequestType_Memory = 1,
  kyxAvatar2LoadRequestType_Uri = 2
};

/* One load request (32 bytes). */
typedef struct kyxAvatar2LoadRequestInfo {
  int32_t id;
  int32_t entityId;
  int32_t state;         /* kyxAvatar2LoadRequestState_* */
  int32_t failureReason; /* kyxAvatar2LoadRequestFailure_*, set with Failed */
  int32_t type;          /* kyxAvatar2LoadRequestType_* */
  int64_t httpResponseCode; /* of a failed download, else 0 */
} kyxAvatar2LoadRequestInfo;

/* Loads and load requests, main thread only. The two counts answer a number, not a
 * result; their refusals come back as the values 3 (NotInitialized), 10 (InvalidEntity)
 * and 11 (InvalidThread) of the results. */
/* Loads, specification requests, manifest entries and default animation packages still
 * running, all entities together; 0 when everything has arrived; the main thread. */
KYXAVATAR2_API int32_t kyxAvatar2Asset_GetNumberOutstandingAssets(void);
/* Loads still running for the entity; the main thread. */
KYXAVATAR2_API int32_t kyxAvatar2Asset_GetEntityPendingCount(kyxAvatar2EntityId entityId);
/* Fills the record of a request that has not yet been dropped (a finished request is
 * dropped at the next update): NotFound for an unknown or dropped one, BadParameter for
 * id 0. Calling it for each request after its load call and after every
 * kyxAvatar2_Update is how a host sees a load end, and how: a failed load's resource
 * notice (status 0, resource id 0) names no request; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetLoadRequestInfo(kyxAvatar2RequestId requestId,
                                                                   kyxAvatar2LoadRequestInfo* loadRequestInfo);

/* Resources: what the resource callback reports with status 1. */
/* Drops the resource's source data once the host has copied its vertices, indices and
 * images: counts, names, bounds and ids stay, data copies answer DataNotAvailable.
 * NotFound for an unknown id; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_ReleaseResource(kyxAvatar2ResourceId id);
/* Hands a loaded model back once the host has uploaded it: from the next update the entities that
 * loaded it show it and their load requests end in Success. Until then the model stays invisible
 * (see kyxAvatar2_Entity.h). NotFound for an unknown id; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_ResourceReadyToRender(kyxAvatar2ResourceId id);
/* The resource's name, terminated; bufferSize in bytes; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetName(kyxAvatar2ResourceId id, char* buffer, uint32_t bufferSize);
/* The number of mesh primitives and of images of the resource (0 to count - 1 are the
 * indices below); NotFound for an unknown id; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetPrimitiveCount(kyxAvatar2ResourceId id, int32_t* count);
/* The number of images of the resource. BadParameter for a null count or id 0, NotFound for an
 * unknown id (count 0); any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetImageCount(kyxAvatar2ResourceId id, int32_t* count);
/* The record of the primitive or image at index; NotFound past the count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetPrimitiveByIndex(kyxAvatar2ResourceId id, uint32_t index,
                                                                    kyxAvatar2PrimitiveInfo* output);
/* The record of the image at index (zeroed first). BadParameter for id 0 or a null output, NotFound
 * for an unknown id or an index past the count; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetImageByIndex(kyxAvatar2ResourceId id, uint32_t index,
                                                                kyxAvatar2ImageInfo* output);
/* Copies the image's pixel data; bufferSize in bytes, at least its
 * kyxAvatar2ImageInfo.dataSize; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetImageDataByIndex(kyxAvatar2ResourceId resourceId,
                                                                    uint32_t imageIndex, void* imageBuffer,
                                                                    uint32_t bufferSize);

/* Names of single items, found by item id, terminated; bufferSize in bytes; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetImageName(kyxAvatar2ImageId id, char* buffer,
                                                             uint32_t bufferSize);
/* The primitive's name, terminated; bufferSize in bytes. BadParameter for a null buffer, a
 * bufferSize below 2 or an unknown id, BufferTooSmall (cut, terminated) for a longer name; any
 * thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetPrimitiveName(kyxAvatar2PrimitiveId id, char* buffer,
                                                                 uint32_t bufferSize);

/* Flags of a primitive's mesh, compared with the entity's filters of the same names (a
 * mesh is drawn when each shares a bit with the entity's), and its quality; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetLodFlags(kyxAvatar2PrimitiveId id, uint32_t* lodFlags);
/* The manifestation flags of the primitive's mesh (0 once the mesh is gone). BadParameter for a
 * null output, id 0 or an unknown id; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetManifestationFlags(kyxAvatar2PrimitiveId id,
                                                                      uint32_t* manifestationFlags);
/* The view flags of the primitive's mesh (0 once the mesh is gone). BadParameter for a null output,
 * id 0 or an unknown id; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetViewFlags(kyxAvatar2PrimitiveId id, uint32_t* viewFlags);
/* The sub-mesh inclusion flags of the primitive's mesh (0 once the mesh is gone). BadParameter for
 * a null output or an unknown id; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetSubMeshInclusionFlags(kyxAvatar2PrimitiveId id,
                                                                         uint32_t* submeshInclusionFlags);
/* The quality level of the primitive's mesh (0 once the mesh is gone). BadParameter for a null
 * output or an unknown id; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetQuality(kyxAvatar2PrimitiveId id, uint32_t* quality);

#ifdef __cplusplus
}
#endif

#endif
