#pragma once

#include <any>
#include <expected>

#include "core/dyno/ids.h"
#include "kyxAvatar2/kyxAvatar2_Event.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "core/events/event.h"

// Events the host asks to send to an entity, built and checked before any entity
// sees them. Each refusal is logged and answered with the export's result.
namespace events {

using HostEvent = std::expected<events::Event, kyxAvatar2Result>;

// An event without payload of an event registered by the runtime's code; events
// only the host defined are Unsupported.
HostEvent eventWithoutPayload(events::EventId eventId);

// An event carrying the host's bytes of a primitive payload type, converted to the
// payload type the runtime's code registered the event with, as far as the host's
// definition of the event allows.
HostEvent eventFromHostBytes(const kyxAvatar2EventDefinition& definition, const kyxAvatar2EventPayloadView& payload);

// An event carrying a value of the given payload type, created from the host's
// definition of the event when there is one, else from the runtime's.
HostEvent eventWithValue(events::EventId eventId, dyno::SystemTypeId payloadType, std::any value);

}  // namespace events
