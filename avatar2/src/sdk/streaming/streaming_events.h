#pragma once

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "sdk/events/event.h"

// The payloads of the streaming service's events.
namespace avatar::streaming::events {

// "OnRecordStart", "OnRecordStop", "OnPlaybackStart" and "OnPlaybackStop": the entity
// whose recording or playback starts or stops.
struct PlaybackInfo {
  kyxAvatar2EntityId entityId;
};

// Sent as a value without a dyno type number of its own.
inline constexpr dyno::SystemTypeId kPlaybackInfoPayload = ::events::kExperimentalPayload;

}  // namespace avatar::streaming::events
