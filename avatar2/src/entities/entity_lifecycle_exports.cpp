/*
 * Carries the host's calls to create, destroy, activate and query entities into avatar::Entity and
 * its ModelComponent. Most exports go through withEntity, which supplies the entry frame and the
 * lookup; those that prepare an output first, take many ids or return a count enter the frame
 * themselves. A host starts with Create, whose handle the other entity calls take. No entity
 * pointer is kept between calls: the id is looked up anew each time.
 */
#include <string>

#include "core/system_state.h"
#include "logger/logger.h"
#include "rig/rt_rig_facet.h"
#include "behavior/system/behavior_system.h"
#include "entities/loaded_asset_types.h"
#include "entities/model_component.h"
#include "entities/entity_api.h"
#include "tracking/input/input.h"
#include "streaming/streaming.h"

using avatarSystem::badParameter;
using entities::api::withEntity;

// Plain values without an entry frame, so this reads no state and has no error to answer.
extern "C" KYXAVATAR2_API kyxAvatar2EntityNetworkSettings kyxAvatar2_DefaultEntityNetworkSettings(void) {
  return {0, 30, 60};
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Create(const kyxAvatar2EntityCreateInfo* info,
                                                                   kyxAvatar2EntityId* handle) {
  static constexpr const char* kName = "kyxAvatar2Entity_Create";
  // Both pointer checks come before the entry frame, and the handle is zeroed between them, so a
  // later refusal or a failed creation leaves 0 in it. It gets the id only after Entity::create
  // has returned.
  if (handle == nullptr) return badParameter(kName, "handle != nullptr");
  *handle = 0;
  if (info == nullptr) return badParameter(kName, "info != nullptr");
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    const avatar::context::Context& context = *avatarSystem::getContext();
    // Holds a copy of the host's record but references to the facets, so it serves only for this
    // call to create.
    const entities::EntityCreationContext creation{
        *info, context.getFacet<avatar::runtime_rig::IRtRigFacet>(), context.getFacet<avatar::streaming::IStreaming>(),
        context.getFacet<avatar::behavior::system::IBehaviorSystem>(), context.getFacet<input::IInput>()};
    *handle = avatar::Entity::create(creation).id();
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Destroy(kyxAvatar2EntityId id) {
  return withEntity("kyxAvatar2Entity_Destroy", id, [](avatar::Entity& entity) -> kyxAvatar2Result {
    // The entity is gone after this line; the lambda's reference must not be used again.
    entity.destroy();
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetCreationContext(kyxAvatar2EntityId id,
                                                                               kyxAvatar2StringView context) {
  return withEntity("kyxAvatar2Entity_SetCreationContext", id, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    // The size bounds the copy, so the text needs no terminator; null data sets an empty context,
    // whatever the size.
    entity.setCreationContext(context.data != nullptr ? std::string(context.data, context.size) : std::string());
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetStatus(kyxAvatar2EntityId id) {
  return withEntity("kyxAvatar2Entity_GetStatus", id, [](avatar::Entity& entity) -> kyxAvatar2Result {
    // The status is handed out as the result code itself. It is a plain int32 that setStatus
    // doesn't check, so default takes Ready and also values outside the enum.
    switch (entity.status()) {
      case avatar::Entity::UnknownFailure:
        return kyxAvatar2Result_Unknown;
      case avatar::Entity::InvalidData:
        return kyxAvatar2Result_InvalidData;
      case avatar::Entity::NoDataAvailable:
        return kyxAvatar2Result_DataNotAvailable;
      case avatar::Entity::Pending:
        return kyxAvatar2Result_Pending;
      default:
        return kyxAvatar2Result_Success;
    }
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SetActive(kyxAvatar2EntityId id, bool active) {
  return withEntity("kyxAvatar2Entity_SetActive", id, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    entity.setActive(active);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetActive(kyxAvatar2EntityId id, bool* active) {
  static constexpr const char* kName = "kyxAvatar2Entity_GetActive";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    // Written before the lookup, which withEntity would not allow: an unknown id still leaves
    // false in the output, while a null output is reported only once the id is found.
    if (active != nullptr) *active = false;
    const avatar::Entity* entity = entities::api::findEntity(id);
    if (entity == nullptr) return kyxAvatar2Result_InvalidEntity;
    KYXA_REQUIRE(kName, active);
    *active = entity->isActive();
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetActives(const kyxAvatar2EntityId* handles, bool* actives,
                                                                       uint32_t numHandles) {
  static constexpr const char* kName = "kyxAvatar2Entity_GetActives";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, handles);
    KYXA_REQUIRE(kName, actives);
    KYXA_REQUIRE(kName, numHandles > 0);
    for (uint32_t i = 0; i < numHandles; ++i) {
      const avatar::Entity* entity = entities::api::findEntity(handles[i]);
      // Stops at the first unknown id with earlier answers already written: for {7, 99, 8} with 99
      // unknown, actives[0] is set and the other two are untouched.
      if (entity == nullptr) return kyxAvatar2Result_InvalidEntity;
      actives[i] = entity->isActive();
    }
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API uint32_t kyxAvatar2Entity_GetNumLoadedAssets(kyxAvatar2EntityId id) {
  static constexpr const char* kName = "kyxAvatar2Entity_GetNumLoadedAssets";
  try {
    // The export returns a count, so it takes the steps by hand: entry check, then lock, then
    // lookup. Refusals leave through the same uint32_t.
    if (const kyxAvatar2Result refused = avatarSystem::checkEntry(avatarSystem::Frame::Full);
        refused != kyxAvatar2Result_Success)
      return static_cast<uint32_t>(refused);
    avatarSystem::SystemLockGuard lock(avatarSystem::isMainThreadCheckDisabled());
    const avatar::Entity* entity = entities::api::findEntity(id);
    if (entity == nullptr) return kyxAvatar2Result_InvalidEntity;
    return entity->getComponent<entities::ModelComponent>()->modelCount();
  } catch (...) {
    KYX_ENTITY_LOG(logger::Level::Fatal, "Uncaught exception has been detected in '%s'", kName);
    logger::breakOnFatal();
  }
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_GetLoadedAssetTypes(kyxAvatar2EntityId id,
                                                                                int32_t* typesBuffer,
                                                                                uint32_t bufferSize) {
  static constexpr const char* kName = "kyxAvatar2Entity_GetLoadedAssetTypes";
  return withEntity(kName, id, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, typesBuffer != nullptr);
    const std::vector<std::int32_t> types = entities::getLoadedAssetTypes(entity);
    // Counted in bytes, as bufferSize is: three types need 3 * 4 = 12. A buffer that is too small
    // is left untouched and the needed size goes only to the log; an empty list succeeds even with
    // a size of 0.
    const std::size_t needed = types.size() * sizeof(std::int32_t);
    if (bufferSize < needed) {
      KYX_ENTITY_LOG(logger::Level::Error, "Buffer size: %d is smaller than: %zu", static_cast<int>(bufferSize), needed);
      return kyxAvatar2Result_BufferTooSmall;
    }
    std::copy(types.begin(), types.end(), typesBuffer);
    return kyxAvatar2Result_Success;
  });
}
