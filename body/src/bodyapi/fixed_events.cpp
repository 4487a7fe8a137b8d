/*
 * Composes the body interface's telemetry events and sends each one straight away. A failed
 * allocation yields a null event, which passes through to sendEvent and is dropped there; results
 * are ignored, so telemetry trouble doesn't reach the caller.
 */
#include "bodyapi/fixed_events.h"

#include "bodyapi/event.h"

namespace KYXBody {
namespace {

using KYXPeople::Util::Event;

constexpr const char* kEventName = "velmon_people_sdk";

std::unique_ptr<Event> typedEvent(const char* eventName, const char* type) {
  auto event = Event::create(eventName);
  // Added before any other pair, so event_type comes first in the array the runtime receives.
  if (event) event->addString("event_type", type);
  return event;
}

}  // namespace

void emitLifecycleEvent(const char* name) { KYXPeople::Util::sendEvent(typedEvent(kEventName, name)); }

void emitFailureEvent(const char* name, int32_t code) {
  auto event = typedEvent(kEventName, name);
  if (event) event->addInt("event_param", code);
  KYXPeople::Util::sendEvent(std::move(event));
}

void emitContextCreated(const char* name, int64_t sessionId, int32_t lipSyncMode, int32_t bodyTrackingMode,
                        bool autoCalibration) {
  auto event = typedEvent(kEventName, name);
  // Guards only the adds; sendEvent accepts null itself.
  if (event) {
    event->addInt64("bodyapi_session_id", sessionId);
    event->addInt("lipSyncMode", lipSyncMode);
    event->addInt("bodyTrackingMode", bodyTrackingMode);
    event->addBool("auto_calibration_enabled", autoCalibration);
  }
  KYXPeople::Util::sendEvent(std::move(event));
}

void emitApiCallCount(const char* apiName, uint64_t count) {
  // This event has its own name and carries no event_type, so it doesn't go through typedEvent.
  auto event = Event::create("velmon_avatar_lipsync_periodic_events");
  if (event) {
    event->addString("api_name", apiName);
    event->addUInt64("api_call_count", count);
  }
  KYXPeople::Util::sendEvent(std::move(event));
}

}  // namespace KYXBody
