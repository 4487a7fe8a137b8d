/*
 * Looks up entities by id for the API layer and reports an unknown id in one uniform way, as a log
 * line plus a result code.
 */
#include "sdk/entity/entity_api.h"

#include "profiling/source_log.h"

namespace entity::api {

kyxAvatar2Result invalidEntity(kyxAvatar2EntityId id) {
  KYX_LOG_AS(logger::Level::Error, "Entity", "Entity with id %d is not valid.", id);
  return kyxAvatar2Result_InvalidEntity;
}

avatar::Entity* findEntity(kyxAvatar2EntityId id) {
  avatar::Entity* entity = avatar::Entity::find(id);
  // Only the log line matters here; the result is dropped and the caller sees null.
  if (entity == nullptr) invalidEntity(id);
  return entity;
}

}  // namespace entity::api
