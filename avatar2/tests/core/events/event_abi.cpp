/*
 * Prepares the event part of the C interface for tests and wraps its two most common calls. SetUp
 * lets the base class go first, then resolves functions and constants, and starts the runtime
 * last. The helpers use the resolved pointers, so they work only after SetUp.
 */
#include "event_abi.h"

template <class Value>
void EventAbi::readConstant(const char* name, Value& value) {
  auto address = library().symbol(name);
  // ASSERT needs a function returning void, hence the output parameter. A failure leaves only this
  // function: the value keeps its initial bits and SetUp goes on.
  ASSERT_TRUE(address) << address.error();
  value = *static_cast<const Value*>(*address);
}

void EventAbi::SetUp() {
  Avatar2Abi::SetUp();
  payloadIdForPrimitive = AVATAR2_EXPORT(kyxAvatar2Event_PayloadIdForPrimitive);
  getEventId = AVATAR2_EXPORT(kyxAvatar2Event_GetEventId);
  getName = AVATAR2_EXPORT(kyxAvatar2Event_GetName);
  registerDefinition = AVATAR2_EXPORT(kyxAvatar2Event_RegisterEventDefinition);
  definePayloadType = AVATAR2_EXPORT(kyxAvatar2Event_DefinePayloadType);
  getPayloadTypeName = AVATAR2_EXPORT(kyxAvatar2Event_GetPayloadTypeName);
  subscribeToEvent = AVATAR2_EXPORT(kyxAvatar2Event_SubscribeToEvent);
  unsubscribeFromEvent = AVATAR2_EXPORT(kyxAvatar2Event_UnsubscribeFromEvent);
  queryEvent = AVATAR2_EXPORT(kyxAvatar2Event_QueryEvent);
  subscribeWithPayload = AVATAR2_EXPORT(kyxAvatar2Event_Experimental_SubscribeToEventWithPayload);
  unsubscribeWithPayload = AVATAR2_EXPORT(kyxAvatar2Event_Experimental_UnsubscribeFromEvent);
  readConstant("kyxAvatar2EventPayloadId_Invalid", invalidPayload);
  readConstant("kyxAvatar2EventPayloadId_Void", voidPayload);
  readConstant("kyxAvatar2EventPayloadId_ExperimentalPayload", experimentalPayload);
  readConstant("kyxAvatar2EventDefinition_Invalid", invalidDefinition);
  start();
}

kyxAvatar2EventId EventAbi::idOf(const std::string& name) {
  // The view borrows the characters of name, which outlive the call.
  const kyxAvatar2StringView view{name.data(), name.size()};
  kyxAvatar2EventId id = kyxAvatar2EventId_Invalid;
  EXPECT_EQ(getEventId(&view, &id), kyxAvatar2Result_Success) << name;
  return id;
}

kyxAvatar2EventId EventAbi::define(const std::string& name, kyxAvatar2EventPayloadId payload) {
  // The name gets its id before any definition exists for it.
  const kyxAvatar2EventDefinition definition{idOf(name), payload};
  EXPECT_EQ(registerDefinition(&definition), kyxAvatar2Result_Success) << name;
  return definition.eventId;
}
