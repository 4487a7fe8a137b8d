/*
 * Both lookups fetch the table or registry afresh on each call, so a stopped event system yields 0
 * or an empty name.
 */
#include "core/events/host_event_ids.h"

#include "core/events/event_system.h"

namespace events {

EventId normalizeEventId(EventId id) {
  const StringTable* names = getStringTable();
  return names != nullptr ? names->isValidId(id) : 0;
}

std::string_view issuedEventName(EventId id) {
  const EventRegistry* registry = getEventRegistry();
  return registry != nullptr ? registry->nameOf(id) : std::string_view();
}

}  // namespace events
