#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/updateable.h"
#include "core/dyno/ids.h"
#include "core/events/deferred_event_queue.h"
#include "core/events/event.h"
#include "core/events/event_broadcaster.h"
#include "core/events/event_registry.h"
#include "core/names/string_table.h"

// The process-wide event system: its string table, registries, dispatcher and
// broadcasters live from initializeEventSystem to shutdownEventSystem (or the end of
// the process). Start-up and shut-down run on the main thread.
namespace events {

// Tears down a running event system first.
void initializeEventSystem();
// Harmless when not running.
void shutdownEventSystem();
bool isEventSystemInitialized();
// Counts the starts of the event system, so that cached event ids can tell they are stale.
std::uint64_t eventSystemGeneration();
// The event system's per-frame step; nothing to do.
avatar::updateable::UpdateResult update(float frameTime);

// Null while the event system does not run.
StringTable* getStringTable();
std::shared_ptr<StringTable> getSharedStringTable();
EventRegistry* getEventRegistry();
EventRegistry* getDefinedEventRegistry();
EventBroadcaster* getMainBroadcaster();
EventBroadcaster* getExperimentalBroadcaster();
// A slot for a second queue that nothing fills: always null.
DeferredEventQueue* getSecondQueue();

// The main registry's event.
Event newEvent(EventId id);
// Delivers on the main broadcaster; false for an invalid event or a stopped system.
bool sendEvent(const Event& event);
// Delivers on the broadcaster at once (the queue is handed along, not used); false,
// delivering nothing, for an invalid event.
bool dispatchEvent(DeferredEventQueue& queue, EventBroadcaster& broadcaster, const Event& event);
bool subscribe(EventId id, EventSink* sink);
bool unsubscribe(EventId id, EventSink* sink);
// The owner's sinks for the event are kept alive until unsubscribeExperimental.
bool subscribeExperimental(EventId id, const void* owner, std::shared_ptr<EventSink> sink);
// Unsubscribes and releases every sink the owner listed for the event; false when none.
bool unsubscribeExperimental(EventId id, const void* owner);

class EventSystem {
 public:
  // Interns and registers the name in the main registry; 0 when the event system does
  // not run or the name is registered with another payload type.
  static EventId registerEvent(std::string_view name, dyno::SystemTypeId payloadType);
};

}  // namespace events
