/*
 * Connects host callbacks to events and disconnects them by event id and owner. The two
 * Experimental entries carry this out: the first wraps the callback in a sink and passes it to the
 * event system, which keeps it under the owner, and the second has the owner's sinks for that id
 * dropped. The other three entries check their arguments and answer Unsupported.
 */
#include <memory>

#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_Event.h"
#include "logger/logger.h"
#include "core/events/host_payload_view.h"
#include "core/events/payload_ids.h"
#include "core/events/event_system.h"
#include "core/events/host_event_ids.h"

using avatarSystem::Frame;
using avatarSystem::runEntry;

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_SubscribeToEvent(
    const kyxAvatar2EventDefinition* eventDef, const kyxAvatar2EventPayloadId* sdkPayloadId) {
  static constexpr const char* kName = "kyxAvatar2Event_SubscribeToEvent";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, eventDef);
    if (!events::isPrimitivePayload(eventDef->payloadId)) return kyxAvatar2Result_InvalidData;
    KYXA_REQUIRE(kName, sdkPayloadId);
    KYX_LOG(logger::Level::Error, "kyxAvatar2Event_SubscribeToEvent not yet implemented.");
    return kyxAvatar2Result_Unsupported;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_UnsubscribeFromEvent(kyxAvatar2EventId eventId) {
  static constexpr const char* kName = "kyxAvatar2Event_UnsubscribeFromEvent";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, eventId != kyxAvatar2EventId_Invalid);
    KYX_LOG(logger::Level::Error, "kyxAvatar2Event_UnsubscribeFromEvent not yet implemented.");
    return kyxAvatar2Result_Unsupported;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_QueryEvent(kyxAvatar2DataBuffer* payloadBuffer,
                                                                      const kyxAvatar2EventDefinition* eventDefinition,
                                                                      kyxAvatar2EventPayloadView* payloadView) {
  static constexpr const char* kName = "kyxAvatar2Event_QueryEvent";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, payloadBuffer);
    KYXA_REQUIRE(kName, eventDefinition);
    KYXA_REQUIRE(kName, payloadView);
    if (payloadBuffer->capacity == 0) return kyxAvatar2Result_BufferTooSmall;
    KYX_LOG(logger::Level::Error, "kyxAvatar2Event_QueryEvent not implemented.");
    return kyxAvatar2Result_Unsupported;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_Experimental_SubscribeToEventWithPayload(
    const kyxAvatar2EventDefinition* eventDefinition, void* owner, kyxAvatar2EventPayloadCallback callback) {
  static constexpr const char* kName = "kyxAvatar2Event_Experimental_SubscribeToEventWithPayload";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, eventDefinition != nullptr);
    KYXA_REQUIRE(kName, owner != nullptr);
    KYXA_REQUIRE(kName, callback != nullptr);
    // Becomes 0 for an id the string table did not issue. Registration is not checked here, so a
    // name that was merely interned passes.
    const events::EventId id = events::normalizeEventId(eventDefinition->eventId);
    if (id == 0) {
      KYX_LOG(logger::Level::Error, "Failed to create an event with the provided id.");
      return kyxAvatar2Result_BadParameter;
    }
    // The definition is copied, so the host may free its own once this call returns. The owner is
    // kept as a bare pointer and handed back on each call, so it must stay usable until it is
    // unsubscribed. Every call makes a new sink: subscribing the same owner and id twice records
    // two, and one unsubscribe takes both.
    auto sink = std::make_shared<events::EventDynamicPayloadFunctionSink>(
        [callback, definition = *eventDefinition, owner](const events::Event& event) {
          // The view lives on this stack frame, so a callback that needs the payload later has to
          // copy it before returning.
          const kyxAvatar2EventPayloadView view = events::dynoPayloadView(event);
          // The callback's answer becomes the sink's answer to whether the event was handled. It
          // gets the address of the sink's copy of the definition, which lasts only as long as the
          // sink.
          return callback(owner, &definition, &view);
        });
    // False also when the event system is not running, so AlreadyExists can mean that as well.
    if (!events::subscribeExperimental(id, owner, std::move(sink))) {
      KYX_LOG(logger::Level::Error, "Unable to subscribe, existing sink found");
      return kyxAvatar2Result_AlreadyExists;
    }
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_Experimental_UnsubscribeFromEvent(
    kyxAvatar2EventId eventId, void* owner) {
  static constexpr const char* kName = "kyxAvatar2Event_Experimental_UnsubscribeFromEvent";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, owner != nullptr);
    // The owner serves only as a lookup key here and must be the same pointer that subscribed. An
    // id that normalizes to 0 needs no test of its own: the subscribe entry refuses 0, so nothing
    // is found under it and the answer is NotFound.
    if (!events::unsubscribeExperimental(events::normalizeEventId(eventId), owner)) {
      KYX_LOG(logger::Level::Error, "Unable to unsubscribe");
      return kyxAvatar2Result_NotFound;
    }
    return kyxAvatar2Result_Success;
  });
}
