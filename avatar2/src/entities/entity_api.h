#pragma once

#include <utility>

#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "core/profiling/source_log.h"
#include "entities/entity.h"

// Every message of the entity exports names the entity module as its source.
#define KYX_ENTITY_LOG(level, ...) KYX_LOG_AS(level, "Entity", __VA_ARGS__)

// What every entity export shares: the entry frame, then the entity by id.
namespace entities::api {

// Logs "Entity with id <id> is not valid." and answers InvalidEntity.
kyxAvatar2Result invalidEntity(kyxAvatar2EntityId id);
// Warns "Entity model currently has no nodes" and answers NotFound.
kyxAvatar2Result noNodes();
// The entity, or null after the message of invalidEntity.
avatar::Entity* findEntity(kyxAvatar2EntityId id);

// Runs work(entity) inside the full entry frame once the id is found.
template <class Work>
kyxAvatar2Result withEntity(const char* exportName, kyxAvatar2EntityId id, Work&& work) noexcept {
  return avatarSystem::runEntry(exportName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    avatar::Entity* entity = findEntity(id);
    if (entity == nullptr) return kyxAvatar2Result_InvalidEntity;
    return std::forward<Work>(work)(*entity);
  });
}

}  // namespace entities::api
