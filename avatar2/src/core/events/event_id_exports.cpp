/*
 * Lets the host turn event names into ids, read a name back from an id, and define events with a
 * payload type. Asking for an id only interns the name. The name can be read back once the id is
 * registered in the main or the defined registry, and kyxAvatar2Event_RegisterEventDefinition is
 * the entry here that writes to the defined one.
 */
#include <string>
#include <string_view>

#include "core/entry_frame.h"
#include "core/dyno/type_text.h"
#include "kyxAvatar2/kyxAvatar2_Event.h"
#include "logger/logger.h"
#include "core/events/buffer_copy.h"
#include "core/events/payload_ids.h"
#include "core/events/running_event_system.h"
#include "core/events/host_event_ids.h"

using avatarSystem::Frame;
using avatarSystem::runEntry;

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_GetEventId(const kyxAvatar2StringView* eventNameView,
                                                                      kyxAvatar2EventId* eventId) {
  static constexpr const char* kName = "kyxAvatar2Event_GetEventId";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, eventNameView);
    // Tested before eventId is, so an empty name gives BufferTooSmall whatever eventId holds.
    if (eventNameView->size == 0) return kyxAvatar2Result_BufferTooSmall;
    KYXA_REQUIRE(kName, eventId);
    // A null data reads as the empty name, whose id is the invalid one.
    *eventId = eventNameView->data != nullptr
                   ? events::stringTable().getId(eventNameView->data, eventNameView->size)
                   : kyxAvatar2EventId_Invalid;
    // Success does not prove a usable id: a null data with a nonzero size also ends here, with the
    // invalid id written.
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_GetName(kyxAvatar2EventId eventId,
                                                                   kyxAvatar2DataBuffer* eventNameBuffer) {
  static constexpr const char* kName = "kyxAvatar2Event_GetName";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, eventId != kyxAvatar2EventId_Invalid);
    KYXA_REQUIRE(kName, eventNameBuffer != nullptr);
    // A null data passes only with capacity 0, and such a call then ends in BufferTooSmall for a
    // nonempty name.
    KYXA_REQUIRE(kName, eventNameBuffer->data != nullptr || eventNameBuffer->capacity == 0);
    // Cleared before the id is looked up, so a caller that gets BadParameter for an unknown id
    // does not read a stale length.
    eventNameBuffer->size = 0;
    const events::EventId id = events::normalizeEventId(eventId);
    if (id == 0 || !(events::definedRegistry().isRegistered(id) ||
                     events::mainRegistry().isRegistered(id))) {
      // Only the low 32 bits are printed: an id of 0x100000005 shows as 5.
      KYX_LOG(logger::Level::Error, "Unrecognized `eventId`:(%d)", static_cast<int>(eventId & 0xFFFFFFFFu));
      return kyxAvatar2Result_BadParameter;
    }
    const std::string_view name = events::issuedEventName(id);
    eventNameBuffer->size = events::copyIntoBuffer(name, *eventNameBuffer);
    // Characters alone are counted, with no room for a terminator: a 10-character name fits a
    // capacity of 10 and fails with 9.
    if (eventNameBuffer->capacity < name.size()) {
      KYX_LOG(logger::Level::Warn, "eventNameBuffer too small, was %d but needed %d characters",
              static_cast<int>(eventNameBuffer->capacity), static_cast<int>(name.size()));
      return kyxAvatar2Result_BufferTooSmall;
    }
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_RegisterEventDefinition(
    const kyxAvatar2EventDefinition* eventDefinitionPtr) {
  static constexpr const char* kName = "kyxAvatar2Event_RegisterEventDefinition";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, eventDefinitionPtr);
    const dyno::SystemTypeId payloadId = events::toSystemTypeId(eventDefinitionPtr->payloadId);
    // Both halves must be set; the no-payload id is admitted by its own test below.
    const bool isValid = payloadId.typeId != dyno::TypeID::Void && payloadId.systemId != dyno::SystemId::Invalid;
    const bool isVoid = payloadId == events::kVoidPayload;
    if (!isValid && !isVoid) return avatarSystem::badParameter(kName, "payloadId.isValid() || payloadId.isVoid()");
    // Id 0 is never registered: an id the string table did not issue defines nothing.
    const events::EventId id = events::normalizeEventId(eventDefinitionPtr->eventId);
    if (id == 0) {
      KYX_LOG(logger::Level::Error, "Failed to create an event with the provided id.");
      return kyxAvatar2Result_BadParameter;
    }
    events::EventRegistry& defined = events::definedRegistry();
    // Only the defined registry is consulted, so an id registered in the main one can still be
    // defined here, even with another payload type.
    if (defined.isRegistered(id)) {
      const dyno::SystemTypeId registered = defined.getPayloadTypeId(id);
      // Repeating a definition with the same type changes nothing and is told apart from a
      // conflict, which gives TypeMismatch.
      if (registered == payloadId) return kyxAvatar2Result_AlreadyExists;
      const std::string_view name = defined.nameOf(id);
      const std::string was = dyno::toString(registered);
      const std::string attempted = dyno::toString(payloadId);
      KYX_LOG(logger::Level::Error, "Event %.*s is already registered with type %.*s, attempted to register new type %.*s",
              static_cast<int>(name.size()), name.data(), static_cast<int>(was.size()), was.data(),
              static_cast<int>(attempted.size()), attempted.data());
      return kyxAvatar2Result_TypeMismatch;
    }
    // The registry locks for each call separately, so another thread may register the id after the
    // check above; registerEvent then answers false and the host gets Unknown.
    return defined.registerEvent(id, payloadId) ? kyxAvatar2Result_Success : kyxAvatar2Result_Unknown;
  });
}
