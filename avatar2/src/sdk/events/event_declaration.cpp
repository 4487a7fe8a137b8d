/*
 * Gives sending code a named event whose id is looked up lazily and cached. ensureRegistered has
 * to succeed before newEvent can build a usable event, which send then passes to the main
 * broadcaster. With the event system down, newEvent gives id 0 and send gives false.
 */
#include "sdk/events/event_declaration.h"

#include "logger/logger.h"
#include "sdk/events/event_system.h"

namespace events {

bool EventDeclaration::ensureRegistered() {
  // A cached id counts only for the start it was made in: one cached at generation 1 is looked up
  // again at generation 2, as the string table behind it was replaced.
  if (eventId_ != 0 && generation_ == eventSystemGeneration() && isEventSystemInitialized()) return true;
  eventId_ = 0;
  EventRegistry* registry = getEventRegistry();
  const EventId id = registry != nullptr ? registry->getEventId(name_) : 0;
  // registerEvent also returns false for an id that is already registered, so a second declaration
  // of the same name passes through the type comparison instead.
  const bool registered = EventSystem::registerEvent(id, payloadTypeId_) ||
                          (registry != nullptr && registry->getPayloadTypeId(id) == payloadTypeId_);
  if (!registered) {
    KYX_LOG(logger::Level::Critical, "Failed to register '%s'", name_.c_str());
    return false;
  }
  eventId_ = id;
  generation_ = eventSystemGeneration();
  return true;
}

Event EventDeclaration::newEvent() const {
  const EventRegistry* registry = getEventRegistry();
  return registry != nullptr ? registry->newEvent(eventId_) : Event(0);
}

Event EventDeclaration::newEvent(std::any payload) const {
  const EventRegistry* registry = getEventRegistry();
  return registry != nullptr ? registry->newEvent(eventId_, payloadTypeId_, std::move(payload)) : Event(0);
}

bool EventDeclaration::send(const Event& event) const {
  EventBroadcaster* broadcaster = getMainBroadcaster();
  return broadcaster != nullptr && dispatchEvent(*broadcaster, event);
}

}  // namespace events
