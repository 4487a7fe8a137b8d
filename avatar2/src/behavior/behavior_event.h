#pragma once

#include <any>

#include "core/dyno/ids.h"
#include "core/events/event.h"

namespace avatar::behavior {

// An event raised during an evaluation, travelling with a pose or collected for the entity.
struct BehaviorEvent {
  ::events::EventId eventId = 0;
  dyno::SystemTypeId payloadTypeId = ::events::kInvalidPayload;
  std::any payload;
  bool hasPayload = false;
};

}  // namespace avatar::behavior
