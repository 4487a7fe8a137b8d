/*
 * Registers a named event on demand and sends it through the main event system. The cached id
 * counts only while its stored generation matches the running system's, so a restart leads to a
 * new registration.
 */
#include "core/events/event_declaration.h"

#include "logger/logger.h"
#include "core/events/event_system.h"

namespace events {

bool EventDeclaration::ensureRegistered() {
  if (eventId_ != 0 && generation_ == eventSystemGeneration() && isEventSystemInitialized()) return true;
  // Cleared before the attempt, so a failure leaves 0 and not an id from an earlier event system.
  eventId_ = 0;
  const EventId id = EventSystem::registerEvent(name_, payloadTypeId_);
  if (id == 0) {
    KYX_LOG(logger::Level::Critical, "Failed to register '%s'", name_.c_str());
    return false;
  }
  eventId_ = id;
  generation_ = eventSystemGeneration();
  return true;
}

EventId EventDeclaration::eventId() {
  ensureRegistered();
  return eventId_;
}

Event EventDeclaration::newEvent() const { return events::newEvent(eventId_); }

Event EventDeclaration::newEvent(std::any payload) const {
  const EventRegistry* registry = getEventRegistry();
  return registry != nullptr ? registry->newEvent(eventId_, payloadTypeId_, std::move(payload)) : Event();
}

bool EventDeclaration::send(const Event& event) const { return sendEvent(event); }

Event EventDeclaration::registeredEvent() { return ensureRegistered() ? newEvent() : Event(); }

bool EventDeclaration::sendEmpty() {
  const Event event = registeredEvent();
  // A failed registration yields the empty event, which is not sent.
  return event.isValid() && send(event);
}

void EventSubscription::subscribe() {
  // The subscription owns a copy of the declaration, so registering here leaves the id cached in
  // the original untouched.
  if (declaration_.ensureRegistered()) events::subscribe(declaration_.id(), sink_.get());
}

void EventSubscription::unsubscribe() {
  if (declaration_.ensureRegistered()) events::unsubscribe(declaration_.id(), sink_.get());
}

}  // namespace events
