#pragma once

#include <cstdint>
#include <string>

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "core/events/event.h"

namespace avatar {
class Entity;
}

// The payloads of the entity module's events.
namespace entities::events {

// "OnEntityCreated": a copy of the creation record, the new id and the entity.
struct CreateEntityInfo {
  kyxAvatar2EntityCreateInfo info;
  kyxAvatar2EntityId id;
  avatar::Entity* entity;
};

// "OnEntityDestroyed": sent while the entity is still whole.
struct DestroyEntityInfo {
  kyxAvatar2EntityId id;
  avatar::Entity* entity;
};

// "OnDefaultAvatarLoaded": the asset's name and what its load was asked with.
struct AvatarLoadInfo {
  std::string name;
  kyxAvatar2EntityLoadSettings loadSettings;
  std::uint8_t loadFlags[3];
  std::string contentType;
  std::string cacheKey;
};

inline constexpr dyno::SystemTypeId kCreateEntityInfoPayload{static_cast<dyno::TypeID>(11), dyno::SystemId::SdkCpp};
inline constexpr dyno::SystemTypeId kDestroyEntityInfoPayload{static_cast<dyno::TypeID>(12), dyno::SystemId::SdkCpp};
inline constexpr dyno::SystemTypeId kAvatarLoadInfoPayload{static_cast<dyno::TypeID>(13), dyno::SystemId::SdkCpp};

}  // namespace entities::events
