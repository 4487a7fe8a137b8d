/*
 * Turns the null that the getters return while the event system is stopped into a
 * std::logic_error. Each call looks the part up again, so references should not outlive a
 * shutdown.
 */
#include "core/events/running_event_system.h"

#include <stdexcept>

#include "core/events/event_system.h"

namespace events {
namespace {

template <typename T>
T& running(T* part) {
  if (part == nullptr) throw std::logic_error("the event system does not run");
  return *part;
}

}  // namespace

StringTable& stringTable() { return running(events::getStringTable()); }
events::EventRegistry& mainRegistry() { return running(events::getEventRegistry()); }
events::EventRegistry& definedRegistry() { return running(events::getDefinedEventRegistry()); }

}  // namespace events
