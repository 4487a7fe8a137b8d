#include <cstdint>

#include "core/context.h"
#include "kyxAvatar2/kyxAvatar2_UserAvatar.h"
#include "loading/load_settings.h"
#include "loading/specification/specification.h"
#include "loading/specification/specification_entity.h"
#include "loading/asset_api/result_mapping.h"
#include "entities/entity_api.h"
#include "entities/entity_load_request.h"
#include "loading/specification/manifest.h"

namespace lr = loading::load_request;
namespace spec = asset::specification;

namespace {

constexpr kyxAvatar2Graph kDefaultGraph = 2;

bool hasAccessToken(kyxAvatar2Graph graph) {
  const auto held = avatarSystem::getContext()->accessTokens().hasToken(graph);
  return held.has_value() && *held;
}

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_LoadUserFromGraph(kyxAvatar2EntityId entityId,
                                                                              uint64_t userID, kyxAvatar2Graph graph,
                                                                              kyxAvatar2EntityLoadSettings loadSettings,
                                                                              kyxAvatar2RequestId* requestId) {
  static constexpr const char* kName = "kyxAvatar2Entity_LoadUserFromGraph";
  if (requestId != nullptr) *requestId = kyxAvatar2RequestId_Invalid;
  return entities::api::withEntity(kName, entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, userID != 0);
    KYXA_REQUIRE(kName, graph != kyxAvatar2Graph_Invalid);
    KYXA_REQUIRE(kName, kyxAvatar2Graph_First <= graph && graph <= kyxAvatar2Graph_Last);
    if (!loading::isValid(loadSettings)) return avatarSystem::badParameter(kName, loading::kLoadSettingsCheck);
    if (!hasAccessToken(graph)) {
      KYX_LOG(logger::Level::Error,
              "An error was encountered while loading user. The required access token is missing.");
      return kyxAvatar2Result_MissingAccessToken;
    }
    const loading::LoadInfo info =
        entities::startEntityLoad(entity, loadSettings, lr::PendingSpecification, lr::LoadRequestType::User,
                                  lr::UserSource{userID, loadSettings, graph});
    if (requestId != nullptr) *requestId = info.requestId;
    KYX_LOG(logger::Level::Info, "[%d] Starting loadUser for entity %d", info.requestId, entityId);
    const auto& manifest = avatarSystem::getContext()->getFacet<asset::specification::IManifest>();
    return spec::toKyxAvatar2Result(spec::loadUser(entity, userID, graph, loadSettings, info.requestId, manifest));
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_LoadUser(kyxAvatar2EntityId entityId, uint64_t userID,
                                                                     kyxAvatar2EntityLoadSettings loadSettings,
                                                                     kyxAvatar2RequestId* requestId) {
  return kyxAvatar2Entity_LoadUserFromGraph(entityId, userID, kDefaultGraph, loadSettings, requestId);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_GraphHasAvatar(uint64_t userID, kyxAvatar2Graph graph,
                                                                     kyxAvatar2RequestId* requestId,
                                                                     uint64_t userData) {
  static constexpr const char* kName = "kyxAvatar2_GraphHasAvatar";
  if (requestId != nullptr) *requestId = kyxAvatar2RequestId_Invalid;
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, userID != 0);
    KYXA_REQUIRE(kName, graph != kyxAvatar2Graph_Invalid);
    KYXA_REQUIRE(kName, kyxAvatar2Graph_First <= graph && graph <= kyxAvatar2Graph_Last);
    KYXA_REQUIRE(kName, requestId != nullptr);
    if (!hasAccessToken(graph)) {
      KYX_LOG(logger::Level::Error, "Attempting to check if avatar exists without a valid access token");
      return kyxAvatar2Result_MissingAccessToken;
    }
    return spec::toKyxAvatar2Result(spec::avatarExists(userID, graph, *requestId, userData));
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_HasAvatar(uint64_t userID, kyxAvatar2RequestId* requestId,
                                                                uint64_t userData) {
  return kyxAvatar2_GraphHasAvatar(userID, kDefaultGraph, requestId, userData);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_HasAvatarChanged(kyxAvatar2EntityId entityId,
                                                                       kyxAvatar2RequestId* requestId,
                                                                       uint64_t userData) {
  static constexpr const char* kName = "kyxAvatar2_HasAvatarChanged";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, requestId != nullptr);
    *requestId = kyxAvatar2RequestId_Invalid;
    avatar::Entity* entity = entities::api::findEntity(entityId);
    if (entity == nullptr) return kyxAvatar2Result_InvalidEntity;
    if (spec::storedUserId(*entity) == 0) {
      KYX_LOG(logger::Level::Error,
              "An error was encountered while determining if an avatar has changed. Could not detect changes on an "
              "entity with an uninitialized user ID.");
      return kyxAvatar2Result_InvalidEntity;
    }
    if (!hasAccessToken(spec::storedGraph(*entity))) {
      KYX_LOG(logger::Level::Error,
              "An error was encountered while determining if an avatar has changed. The required access token is "
              "missing.");
      return kyxAvatar2Result_MissingAccessToken;
    }
    return spec::toKyxAvatar2Result(spec::avatarChanged(*entity, *requestId, userData));
  });
}
