/*
 * Starts asset loads for an entity from a URI, from bytes in memory or from a glTF model in
 * memory. The three exports share one order: clear the request id, find the entity, check the
 * arguments, register the request through startEntityLoad, report its id, then call the loader.
 * The LoadInfo made on the way ties the loader's work to that request and entity. Only the URI
 * path maps a loader outcome to the result.
 */
#include <cstdint>
#include <string>

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "loading/asset_loader.h"
#include "loading/load_settings.h"
#include "entities/entity_api.h"
#include "entities/entity_load_request.h"
#include "loading/specification/manifest.h"

namespace lr = loading::load_request;

namespace {

// How the loader's refusals reach the host.
kyxAvatar2Result loadResult(const loading::LoadOutcome& outcome) {
  // An outcome tests true on success; error() is read only after that test has failed.
  if (outcome) return kyxAvatar2Result_Success;
  switch (outcome.error()) {
    case loading::NotLoadable: return kyxAvatar2Result_NotFound;
    case loading::NoLoader: return kyxAvatar2Result_Unsupported;
    case loading::FilterMismatch: return kyxAvatar2Result_UnmatchedLoadFilters;
    case loading::BadFileCallbacks: return kyxAvatar2Result_BadParameter;
    case loading::ManagerError: return kyxAvatar2Result_Unknown;
    case loading::Exists: return kyxAvatar2Result_AlreadyExists;
    // An error not listed above ends as Unknown, the same code as ManagerError.
    default: return kyxAvatar2Result_Unknown;
  }
}

// The output is optional: null is skipped here and in report, so a host that doesn't track the
// request can pass it.
void clear(kyxAvatar2RequestId* requestId) {
  if (requestId != nullptr) *requestId = kyxAvatar2RequestId_Invalid;
}

void report(kyxAvatar2RequestId* requestId, const loading::LoadInfo& info) {
  if (requestId != nullptr) *requestId = info.requestId;
}

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_LoadUri(kyxAvatar2EntityId entityId, const char* uri,
                                                                     const kyxAvatar2EntityLoadSettings* loadSettings,
                                                                     kyxAvatar2RequestId* requestId) {
  static constexpr const char* kName = "kyxAvatar2Entity_LoadUri";
  // Runs before the entity is looked up, so a call refused before its request starts leaves the
  // invalid id in the output.
  clear(requestId);
  return entities::api::withEntity(kName, entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, uri);
    if (!loading::isValid(loadSettings)) return avatarSystem::badParameter(kName, loading::kLoadSettingsCheck);
    const loading::LoadInfo info = entities::startEntityLoad(
        entity, *loadSettings, lr::LoadFromUri, lr::LoadRequestType::Uri, lr::UriSource{uri, *loadSettings});
    // Reported before loadUri is called, so the host holds the request's id even when the load is
    // then refused, for example with NotFound.
    report(requestId, info);
    const auto& manifest = avatarSystem::getContext()->getFacet<asset::specification::IManifest>();
    return loadResult(loading::loadUri(info, uri, &manifest));
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_LoadMemory(kyxAvatar2EntityId entityId,
                                                                        const uint8_t* data, uint32_t dataSize,
                                                                        const char* name,
                                                                        const kyxAvatar2EntityLoadSettings* loadSettings,
                                                                        kyxAvatar2RequestId* requestId) {
  static constexpr const char* kName = "kyxAvatar2Entity_LoadMemory";
  clear(requestId);
  return entities::api::withEntity(kName, entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, data);
    KYXA_REQUIRE(kName, dataSize);
    KYXA_REQUIRE(kName, name);
    if (!loading::isValid(loadSettings)) return avatarSystem::badParameter(kName, loading::kLoadSettingsCheck);
    const loading::LoadInfo info = entities::startEntityLoad(
        entity, *loadSettings, lr::LoadFromMemory, lr::LoadRequestType::Memory, lr::MemorySource{name, *loadSettings});
    report(requestId, info);
    // No outcome is taken from the loader here, so Success means that the load was handed over,
    // not that the asset is in place.
    loading::loadMemory(info, name, data, dataSize);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Prototype_Entity_LoadMemoryGLTFModel(
    kyxAvatar2EntityId entityId, uint64_t gltfModel, const char* name, kyxAvatar2EntityLoadSettings loadSettings,
    kyxAvatar2RequestId* requestId) {
  static constexpr const char* kName = "kyxAvatar2Prototype_Entity_LoadMemoryGLTFModel";
  clear(requestId);
  return entities::api::withEntity(kName, entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, gltfModel);
    KYXA_REQUIRE(kName, name);
    if (!loading::isValid(loadSettings)) return avatarSystem::badParameter(kName, loading::kLoadSettingsCheck);
    const loading::LoadInfo info = entities::startEntityLoad(
        entity, loadSettings, lr::LoadFromMemory, lr::LoadRequestType::Memory, lr::MemorySource{name, loadSettings});
    report(requestId, info);
    // The handle is the address of a gltf::Model in a 64-bit integer; the step through uintptr_t
    // fits it to the platform's pointer width.
    const auto* model = reinterpret_cast<const gltf::Model*>(static_cast<std::uintptr_t>(gltfModel));
    // The loader gets the name with a suffix, "head" as "head.gltfModel", while the request
    // registered above keeps the bare "head".
    loading::loadGltfModel(info, std::string(name) + ".gltfModel", model);
    return kyxAvatar2Result_Success;
  });
}
