/*
 * Exposes the resource, primitive, image and load request queries as C functions. Most calls go
 * through runEntry, which is given a name, a frame and a lambda that resolves the id and forwards
 * to asset_api. The two pending-work counts return a plain int32_t and use runCount instead, which
 * does the entry check and locking itself. Functions that reach the asset manager test for
 * shutdown first and then answer 0 or Success without touching it.
 */
#include <cstring>

#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "core/entry_frame.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "logger/logger.h"
#include "loading/asset_manager.h"
#include "loading/load_requests.h"
#include "loading/asset_api/item_roads.h"
#include "loading/asset_api/resource_api.h"
#include "loading/asset_api/result_mapping.h"
#include "assets/item_collection.h"
#include "entities/entity_map.h"
#include "entities/entity_module.h"
#include "loading/specification/manifest.h"

using asset::GltfMeshPrimitiveItem;
using avatarSystem::Frame;
using avatarSystem::runEntry;

namespace {

// Fetches the manager from the current context on each call and keeps no reference. Call it only
// after isShuttingDown has been tested, as its callers here do.
loading::IAssetManager& assetManager() { return avatarSystem::getContext()->getFacet<loading::IAssetManager>(); }

// The frame of the two counting exports: refusals come back as the result's number,
// and an escaping exception is fatal.
template <class Count>
int32_t runCount(const char* name, Count count) noexcept {
  // Declared outside the try block, so the scope covers the entry check, the wait for the lock and
  // the count itself.
  const avatarSystem::profiling::NamedScope scope(name, __FILE__, __LINE__);
  try {
    // The entry check runs before the lock is taken, so a refused call never waits for it.
    if (const kyxAvatar2Result refused = avatarSystem::checkEntry(Frame::Full); refused != kyxAvatar2Result_Success)
      return refused;
    // Held until count returns, so the lambdas passed in run entirely under the system lock.
    avatarSystem::SystemLockGuard lock(avatarSystem::isMainThreadCheckDisabled());
    return count();
  } catch (...) {
    // The function is noexcept and its callers have C linkage, so nothing may escape. The return
    // below supplies a value in case KYX_FATAL comes back.
    KYX_FATAL("Uncaught exception has been detected in '%s'", name);
    return kyxAvatar2Result_Unknown;
  }
}

// Common body of the five mesh flag exports. name labels the entry frame, while which selects the
// table row in getMeshFlag; that row has its own copy of the export name for refusals, so the two
// must be kept in step.
kyxAvatar2Result flag(const char* name, asset_api::MeshFlag which, kyxAvatar2PrimitiveId id, uint32_t* value) {
  return runEntry(name, Frame::Init, [&] {
    // The lookup asks for a GltfMeshPrimitiveItem, and a null result is passed on for getMeshFlag
    // to report. The pointer is used only within this expression, while the handle from findItem
    // still exists.
    return asset_api::getMeshFlag(which, asset_api::findItem<GltfMeshPrimitiveItem>(id).get(), id, value);
  });
}

// Serves image and primitive ids alike: the lookup names no item type, so the kind of item is not
// checked. Both exports also run under the one frame name GetName.
kyxAvatar2Result itemName(kyxAvatar2PrimitiveId id, char* buffer, uint32_t bufferSize) {
  return runEntry("GetName", Frame::Init, [&] {
    return asset_api::getItemName(asset_api::findAnyItem(id).get(), id, buffer, bufferSize);
  });
}

}  // namespace

extern "C" {

KYXAVATAR2_API int32_t kyxAvatar2Asset_GetNumberOutstandingAssets(void) {
  return runCount(__func__, []() -> int32_t {
    // Shutdown is tested before the manifest and the manager are fetched from the context.
    if (avatarSystem::isShuttingDown()) return 0;
    // The manager needs the manifest for this count, so both are taken from the same context under
    // the lock held by runCount.
    const auto& manifest = avatarSystem::getContext()->getFacet<asset::specification::IManifest>();
    return assetManager().getNumberOutstandingAssets(manifest);
  });
}

KYXAVATAR2_API int32_t kyxAvatar2Asset_GetEntityPendingCount(kyxAvatar2EntityId entityId) {
  return runCount(__func__, [entityId]() -> int32_t {
    if (avatarSystem::isShuttingDown()) return 0;
    // An unknown entity is logged and answered with the number of InvalidEntity in place of a
    // count, the same way runCount returns its refusals.
    if (entities::entityMap().find(entityId) == nullptr) {
      KYX_LOG(logger::Level::Error, "Entity with id %d is not valid.", entityId);
      return kyxAvatar2Result_InvalidEntity;
    }
    return assetManager().getEntityPendingCount(entityId);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetLoadRequestInfo(kyxAvatar2RequestId requestId,
                                                                   kyxAvatar2LoadRequestInfo* loadRequestInfo) {
  return runEntry(__func__, Frame::Full, [&]() -> kyxAvatar2Result {
    // After the null test the record gets defaults: 0 for both ids and the largest signed value
    // for the other fields. A caller who sees BadParameter for the id or NotFound therefore finds
    // these defaults, not old data.
    if (loadRequestInfo == nullptr) return avatarSystem::badParameter(__func__, "loadRequestInfo");
    *loadRequestInfo = {0, 0, 2147483647, 2147483647, 2147483647, 9223372036854775807};
    if (requestId == kyxAvatar2RequestId_Invalid) {
      KYX_LOG(logger::Level::Error, "Invalid load request id");
      return kyxAvatar2Result_BadParameter;
    }
    // Filled by getInfo and read only when that returns true. The public record is then assigned
    // by position, so the order of the list must follow the field order of
    // kyxAvatar2LoadRequestInfo.
    loading::load_request::LoadRequestInfo info;
    if (!loading::load_request::getInfo(requestId, info)) {
      KYX_LOG(logger::Level::Error, "Load Request %d not found", requestId);
      return kyxAvatar2Result_NotFound;
    }
    *loadRequestInfo = {info.id, info.entityId, info.state, info.failureReason, info.type, info.httpResponseCode};
    return kyxAvatar2Result_Success;
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_ReleaseResource(kyxAvatar2ResourceId id) {
  return runEntry(__func__, Frame::Init, [&]() -> kyxAvatar2Result {
    // The id is tested before shutdown, so an invalid id is an error at any time.
    if (id == kyxAvatar2ResourceId_Invalid) {
      KYX_LOG(logger::Level::Error, "Attempting to release resource with empty id");
      return kyxAvatar2Result_BadParameter;
    }
    // During shutdown a release counts as done, and the manager is not called.
    if (avatarSystem::isShuttingDown()) return kyxAvatar2Result_Success;
    return asset::toKyxAvatar2Result(assetManager().releaseResource(id));
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_ResourceReadyToRender(kyxAvatar2ResourceId id) {
  return runEntry(__func__, Frame::Init, [&]() -> kyxAvatar2Result {
    // Same order as the release: an invalid id is refused first, then shutdown answers Success,
    // and only then is the manager asked.
    if (id == kyxAvatar2ResourceId_Invalid) {
      KYX_LOG(logger::Level::Error, "Attempting to set a resource with empty id as ready to render");
      return kyxAvatar2Result_BadParameter;
    }
    if (avatarSystem::isShuttingDown()) return kyxAvatar2Result_Success;
    return asset::toKyxAvatar2Result(assetManager().resourceReadyToRender(id));
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetName(kyxAvatar2ResourceId id, char* buffer, uint32_t bufferSize) {
  return runEntry(__func__, Frame::Init, [&] {
    // There is no shutdown shortcut here; if the lookup finds nothing, the answer is BadParameter.
    return asset_api::getResourceName(asset_api::findResource(id).get(), id, buffer, bufferSize);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetPrimitiveCount(kyxAvatar2ResourceId id, int32_t* count) {
  return runEntry(__func__, Frame::Init, [&] {
    // The lookup runs during shutdown as well; the flag only makes the callee answer Success with
    // 0 instead of reporting a missing collection.
    return asset_api::getPrimitiveCount(asset_api::findResource(id).get(), id, avatarSystem::isShuttingDown(), count);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetImageCount(kyxAvatar2ResourceId id, int32_t* count) {
  return runEntry(__func__, Frame::Init, [&] {
    return asset_api::getImageCount(asset_api::findResource(id).get(), id, avatarSystem::isShuttingDown(), count);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetPrimitiveByIndex(kyxAvatar2ResourceId id, uint32_t index,
                                                                    kyxAvatar2PrimitiveInfo* output) {
  // Both by-index exports use this shared name, which matches the one checkByIndex uses in its
  // refusals.
  return runEntry("getItemByIndex", Frame::Init, [&] {
    return asset_api::getPrimitiveByIndex(asset_api::findResource(id).get(), id, index, output);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetImageByIndex(kyxAvatar2ResourceId id, uint32_t index,
                                                                kyxAvatar2ImageInfo* output) {
  return runEntry("getItemByIndex", Frame::Init, [&] {
    return asset_api::getImageByIndex(asset_api::findResource(id).get(), id, index, output);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetImageDataByIndex(kyxAvatar2ResourceId resourceId,
                                                                    uint32_t imageIndex, void* imageBuffer,
                                                                    uint32_t bufferSize) {
  return runEntry(__func__, Frame::Init, [&] {
    // The raw collection pointer is valid for this call only. The bytes are copied into the
    // caller's buffer before the lambda returns, so no pointer into the image is handed out.
    return asset_api::getImageData(asset_api::findResource(resourceId).get(), resourceId, imageIndex, imageBuffer,
                                   bufferSize);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetImageName(kyxAvatar2ImageId id, char* buffer, uint32_t bufferSize) {
  // The image id goes into a kyxAvatar2PrimitiveId parameter, so this relies on the two id types
  // converting implicitly.
  return itemName(id, buffer, bufferSize);
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetPrimitiveName(kyxAvatar2PrimitiveId id, char* buffer,
                                                                 uint32_t bufferSize) {
  return itemName(id, buffer, bufferSize);
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetLodFlags(kyxAvatar2PrimitiveId id, uint32_t* lodFlags) {
  // __func__ is taken here, outside the shared helper, so that the frame carries the export's own
  // name.
  return flag(__func__, asset_api::MeshFlag::Lod, id, lodFlags);
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetManifestationFlags(kyxAvatar2PrimitiveId id,
                                                                      uint32_t* manifestationFlags) {
  return flag(__func__, asset_api::MeshFlag::Manifestation, id, manifestationFlags);
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetViewFlags(kyxAvatar2PrimitiveId id, uint32_t* viewFlags) {
  return flag(__func__, asset_api::MeshFlag::View, id, viewFlags);
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetSubMeshInclusionFlags(kyxAvatar2PrimitiveId id,
                                                                         uint32_t* submeshInclusionFlags) {
  return flag(__func__, asset_api::MeshFlag::SubMeshInclusion, id, submeshInclusionFlags);
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetQuality(kyxAvatar2PrimitiveId id, uint32_t* quality) {
  // Quality is returned through the same uint32_t output as the flags; the table row converts it
  // from the mesh's own type.
  return flag(__func__, asset_api::MeshFlag::Quality, id, quality);
}

}  // extern "C"
