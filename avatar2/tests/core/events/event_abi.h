#pragma once

#include <string>

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Event.h"

// The runtime started through its C interface, with the event exports resolved.
class EventAbi : public Avatar2Abi {
 protected:
  void SetUp() override;

  // The id of the name through the host's export.
  kyxAvatar2EventId idOf(const std::string& name);
  // Defines the name for the host with the payload id; fails the test unless it is new.
  kyxAvatar2EventId define(const std::string& name, kyxAvatar2EventPayloadId payload);

  decltype(&kyxAvatar2Event_PayloadIdForPrimitive) payloadIdForPrimitive = nullptr;
  decltype(&kyxAvatar2Event_GetEventId) getEventId = nullptr;
  decltype(&kyxAvatar2Event_GetName) getName = nullptr;
  decltype(&kyxAvatar2Event_RegisterEventDefinition) registerDefinition = nullptr;
  decltype(&kyxAvatar2Event_DefinePayloadType) definePayloadType = nullptr;
  decltype(&kyxAvatar2Event_GetPayloadTypeName) getPayloadTypeName = nullptr;
  decltype(&kyxAvatar2Event_SubscribeToEvent) subscribeToEvent = nullptr;
  decltype(&kyxAvatar2Event_UnsubscribeFromEvent) unsubscribeFromEvent = nullptr;
  decltype(&kyxAvatar2Event_QueryEvent) queryEvent = nullptr;
  decltype(&kyxAvatar2Event_Experimental_SubscribeToEventWithPayload) subscribeWithPayload = nullptr;
  decltype(&kyxAvatar2Event_Experimental_UnsubscribeFromEvent) unsubscribeWithPayload = nullptr;

  // The exported constants, read as a host reads them (dlsym).
  template <class Value>
  void readConstant(const char* name, Value& value);
  kyxAvatar2EventPayloadId invalidPayload{~0u, ~0u};
  kyxAvatar2EventPayloadId voidPayload{~0u, ~0u};
  kyxAvatar2EventPayloadId experimentalPayload{~0u, ~0u};
  kyxAvatar2EventDefinition invalidDefinition{~0u, {~0u, ~0u}};
};

inline constexpr kyxAvatar2EventPayloadId kFloatPayload{12, 1};
inline constexpr kyxAvatar2EventPayloadId kInt32Payload{8, 1};
