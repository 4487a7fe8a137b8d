#pragma once

#include <expected>

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "sdk/entity/Entity.h"
#include "sdk/entity_events/EventComponent.h"

// The entity and event component that the entity event exports address.
namespace entity_events {

// InvalidEntity after "Entity with id %d is not valid." for an id the map does not hold.
std::expected<avatar::Entity*, kyxAvatar2Result> findEntity(kyxAvatar2EntityId id);
// Unsupported after "The entity doesn't support receiving events" without one.
std::expected<entity::EventComponent*, kyxAvatar2Result> eventComponentOf(const avatar::Entity& entity);
// Success when the component reports the event handled, else NotFound.
kyxAvatar2Result sendResult(bool handled);

}  // namespace entity_events
