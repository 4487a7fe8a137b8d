#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "entities/entity.h"

// What a user load stores in its entity once the specification named the avatar: the
// user id and graph, the avatar's creation time, the asset profile and the leading 52
// bytes of the load settings (the filters, quality and reserved words).
namespace asset::specification {

inline constexpr std::size_t kStoredSettingsBytes = 52;

inline std::uint64_t storedUserId(avatar::Entity& entity) { return entity.specification().values[0]; }
inline std::uint32_t storedGraph(avatar::Entity& entity) {
  return static_cast<std::uint32_t>(entity.specification().values[1]);
}
inline const std::string& storedCreationTime(avatar::Entity& entity) { return entity.specification().texts[0]; }
inline const std::string& storedProfile(avatar::Entity& entity) { return entity.specification().texts[1]; }

inline void storeAvatar(avatar::Entity& entity, std::uint64_t userId, std::uint32_t graph, std::string creationTime,
                        std::string profile, const kyxAvatar2EntityLoadSettings& settings) {
  avatar::SpecificationState& stored = entity.specification();
  stored.values[0] = userId;
  stored.values[1] = graph;
  stored.texts[0] = std::move(creationTime);
  stored.texts[1] = std::move(profile);
  stored.data.resize(kStoredSettingsBytes);
  std::memcpy(stored.data.data(), &settings, kStoredSettingsBytes);
}

}  // namespace asset::specification
