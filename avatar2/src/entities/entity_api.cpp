/*
 * Turns failed lookups into one log line and one result code each, shared by the entity exports.
 */
#include "entities/entity_api.h"

namespace entities::api {

kyxAvatar2Result invalidEntity(kyxAvatar2EntityId id) {
  KYX_ENTITY_LOG(logger::Level::Error, "Entity with id %d is not valid.", id);
  return kyxAvatar2Result_InvalidEntity;
}

kyxAvatar2Result noNodes() {
  KYX_ENTITY_LOG(logger::Level::Warn, "Entity model currently has no nodes");
  return kyxAvatar2Result_NotFound;
}

avatar::Entity* findEntity(kyxAvatar2EntityId id) {
  avatar::Entity* entity = avatar::Entity::find(id);
  // The code is dropped here; callers answer InvalidEntity on null.
  if (entity == nullptr) invalidEntity(id);
  return entity;
}

}  // namespace entities::api
