#include <string_view>

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "core/profiling/source_log.h"
#include "loading/asset_manager.h"
#include "behavior/system/behavior_system.h"
#include "entities/entity_module.h"
#include "entities/model_component.h"
#include "entities/entity_api.h"

namespace {

// The first held collection that is target, removed; false when none is or nothing was removed.
bool removeHeld(entities::ModelComponent& models, const std::shared_ptr<asset::ItemCollection>& target) {
  for (std::uint32_t i = 0; i < models.modelCount(); ++i) {
    if (models.collectionAt(i) == target) return models.removeCollection(target);
  }
  return false;
}

// The model loaded under key (a URI or a memory name): the first held collection of that
// name, else the behaviour asset the asset manager holds under the key.
kyxAvatar2Result unloadInternal(kyxAvatar2EntityId entityId, std::string_view kind, std::string_view key) {
  static constexpr const char* kName = "`anonymous-namespace'::unloadInternal";
  return avatarSystem::runEntry("unloadInternal", avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    avatar::Entity* entity = entities::api::findEntity(entityId);
    if (entity == nullptr) return kyxAvatar2Result_InvalidEntity;
    KYXA_REQUIRE(kName, !key.empty());
    auto* models = entity->getComponent<entities::ModelComponent>();
    if (models == nullptr) {
      KYX_LOG(logger::Level::Error, "Failed to retrieve modelComponent for entity (%d)", entityId);
      return kyxAvatar2Result_Unsupported;
    }
    const auto kindLength = static_cast<int>(kind.size());
    const auto keyLength = static_cast<int>(key.size());
    for (std::uint32_t i = 0; i < models->modelCount(); ++i) {
      const std::shared_ptr<asset::ItemCollection> collection = models->collectionAt(i);
      if (!collection || collection->name() != key) continue;
      if (models->removeCollection(collection)) return kyxAvatar2Result_Success;
      KYX_LOG(logger::Level::Error, "Failed to unload %.*s [%.*s].", kindLength, kind.data(), keyLength, key.data());
      return kyxAvatar2Result_Unknown;
    }
    auto& context = *avatarSystem::getContext();
    const std::shared_ptr<asset::ItemCollection> held = context.getFacet<loading::IAssetManager>().fetchCollection(key);
    if (!held) {
      KYX_LOG(logger::Level::Error, "Failed to find %.*s [%.*s].", kindLength, kind.data(), keyLength, key.data());
      return kyxAvatar2Result_NotFound;
    }
    // Behaviour assets are held by the behaviour system.
    return context.getFacet<avatar::behavior::system::IBehaviorSystem>().unloadAssets(held) ? kyxAvatar2Result_Success
                                                                                 : kyxAvatar2Result_NotFound;
  });
}

std::string_view keyOf(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_UnloadDefaultModel(kyxAvatar2EntityId entityId) {
  return entities::api::withEntity("kyxAvatar2Entity_UnloadDefaultModel", entityId,
                                   [&](avatar::Entity& entity) -> kyxAvatar2Result {
                                     auto* models = entity.getComponent<entities::ModelComponent>();
                                     const auto defaultModel = entities::getDefaultModel();
                                     if (models != nullptr && defaultModel && models->removeCollection(defaultModel))
                                       return kyxAvatar2Result_Success;
                                     KYX_LOG(logger::Level::Error, "Could not unload default model");
                                     return kyxAvatar2Result_NotFound;
                                   });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_UnloadUri(kyxAvatar2EntityId entityId, const char* uri) {
  return unloadInternal(entityId, "Uri", keyOf(uri));
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_UnloadMemory(kyxAvatar2EntityId entityId,
                                                                          const char* name) {
  return unloadInternal(entityId, "Memory", keyOf(name));
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_UnloadUser(kyxAvatar2EntityId entityId) {
  return entities::api::withEntity(
      "kyxAvatar2Entity_UnloadUser", entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
        auto* models = entity.getComponent<entities::ModelComponent>();
        const std::shared_ptr<asset::ItemCollection> kept = models != nullptr ? models->keptModel() : nullptr;
        if (!kept) {
          KYX_LOG(logger::Level::Error, "Failed to get a user spec model.");
          return kyxAvatar2Result_NotFound;
        }
        if (removeHeld(*models, kept)) return kyxAvatar2Result_Success;
        KYX_LOG(logger::Level::Error, "Failed to unload user.");
        return kyxAvatar2Result_NotFound;
      });
}
