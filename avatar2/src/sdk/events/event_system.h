#pragma once

#include <cstdint>
#include <memory>

#include "core/updateable.h"
#include "dyno/ids.h"
#include "sdk/events/event.h"
#include "sdk/events/event_broadcaster.h"
#include "sdk/events/event_registry.h"
#include "string_table/string_table.h"

// The process-wide event system: its string table, registries and broadcasters live
// from initializeEventSystem to shutdownEventSystem.
namespace events {

void initializeEventSystem();
void shutdownEventSystem();
bool isEventSystemInitialized();
// Counts the starts of the event system, so that cached event ids can tell they are stale.
std::uint64_t eventSystemGeneration();
// The event system's per-frame step; nothing to do.
avatar::updateable::UpdateResult update(float frameTime);

// Null while the event system does not run.
StringTable* getStringTable();
EventRegistry* getEventRegistry();
EventRegistry* getDefinedEventRegistry();
EventBroadcaster* getMainBroadcaster();
EventBroadcaster* getHostBroadcaster();

// False, without dispatching, for event id 0.
bool dispatchEvent(EventBroadcaster& broadcaster, const Event& event);

class EventSystem {
 public:
  // Registers in the main registry; refuses while the event system does not run.
  static bool registerEvent(EventId id, dyno::SystemTypeId payloadType);
};

}  // namespace events
