#pragma once

#include <expected>

#include "entities/entity.h"
#include "entities/events/event_component.h"

// The event component that the entity event exports address.
namespace events {

// Unsupported after "The entity doesn't support receiving events" without one.
std::expected<entities::events::EventComponent*, kyxAvatar2Result> eventComponentOf(const avatar::Entity& entity);
// Success when the component reports the event handled, else NotFound.
kyxAvatar2Result sendResult(bool handled);

}  // namespace events
