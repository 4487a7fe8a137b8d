#pragma once

#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "core/events/event.h"

// The payloads of the streaming service's events.
namespace avatar::streaming::events {

// "OnRecordStart", "OnRecordStop", "OnPlaybackStart" and "OnPlaybackStop": the entity
// whose recording or playback starts or stops.
struct PlaybackInfo {
  kyxAvatar2EntityId entityId;
};

// "OnPlaybackTimeDelaySet": the delay now in force, fixed or automatic.
struct PlaybackTimeDelayInfo {
  kyxAvatar2EntityId entityId;
  std::int64_t timeDelayUs;
  bool automatic;
};

// Both sent as values without a dyno type number of their own.
inline constexpr dyno::SystemTypeId kPlaybackInfoPayload = ::events::kExperimentalPayload;

}  // namespace avatar::streaming::events
