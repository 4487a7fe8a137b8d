#pragma once

#include "sdk/events/event_broadcaster.h"

namespace avatar::behavior {

// One behaviour instance of an entity. Its subscribers are the behaviour's state
// machines and event-listening nodes: an event handed to it reaches them synchronously,
// and it answers whether any of them handled it.
class Behavior : public ::events::EventBroadcaster {};

}  // namespace avatar::behavior
