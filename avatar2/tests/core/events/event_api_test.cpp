/*
 * Calls the exported C event functions by the names the EventAbi fixture offers, and checks the
 * result code, the output arguments and the logged text together. An event id comes from a name, a
 * definition pairs that id with a payload id, and registering or subscribing takes such a
 * definition. Most tests put a working call beside refused ones, so the limits of each argument
 * stay fixed for host code. Output fields often start with a marker such as 77, 99 or '#', which
 * shows whether a call wrote to them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "event_abi.h"

namespace {

// The tests rely on the string table never having handed out this number. It stands for an id with
// no name behind it, which differs from an id whose name is known but not registered.
constexpr kyxAvatar2EventId kUnissuedId = 12345;

class EventApiTest : public EventAbi {};

TEST_F(EventApiTest, TheExportedConstantsHoldTheirIds) {
  EXPECT_EQ(invalidPayload.typeId, 0u);
  EXPECT_EQ(invalidPayload.systemId, 0u);
  EXPECT_EQ(voidPayload.typeId, 0u);
  EXPECT_EQ(voidPayload.systemId, 1u);
  EXPECT_EQ(experimentalPayload.typeId, 65535u);
  EXPECT_EQ(experimentalPayload.systemId, 4u);
  EXPECT_EQ(invalidDefinition.eventId, 0u);
  EXPECT_EQ(invalidDefinition.payloadId.typeId, 0u);
  EXPECT_EQ(invalidDefinition.payloadId.systemId, 0u);
}

TEST_F(EventApiTest, PayloadIdsForPrimitivesCoverKindsTwoToThirteen) {
  struct Case {
    uint32_t kind;
    kyxAvatar2Result result;
  };
  // The four kinds sit on both sides of each limit: 1 and 14 are just outside the range, 2 and 13
  // are its first and last members.
  for (const Case& c : {Case{1, kyxAvatar2Result_IndexOutOfRange}, Case{2, kyxAvatar2Result_Success},
                        Case{13, kyxAvatar2Result_Success}, Case{14, kyxAvatar2Result_IndexOutOfRange}}) {
    // Both fields start at 99, so a success that forgot to write one of them would fail the checks
    // below.
    kyxAvatar2EventPayloadId id{99, 99};
    EXPECT_EQ(payloadIdForPrimitive(c.kind, &id), c.result) << c.kind;
    if (c.result == kyxAvatar2Result_Success) {
      EXPECT_EQ(id.typeId, c.kind);
      EXPECT_EQ(id.systemId, 1u);
    }
  }
  EXPECT_EQ(payloadIdForPrimitive(2, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Bad parameter in kyxAvatar2Event_PayloadIdForPrimitive. Required outPayloadId"));
}

TEST_F(EventApiTest, EventIdsComeFromNames) {
  // The same name has to give the same id on each request, since the id is what later calls use to
  // find the event.
  EXPECT_EQ(idOf("OnHostThing"), idOf("OnHostThing"));
  EXPECT_NE(idOf("OnHostThing"), idOf("OnOtherThing"));

  kyxAvatar2EventId id = 77;
  // The size decides here, not the pointer: valid data with size 0 is refused, and the id keeps
  // its 77.
  const kyxAvatar2StringView empty{"x", 0};
  EXPECT_EQ(getEventId(&empty, &id), kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(id, 77u);
  EXPECT_EQ(getEventId(nullptr, &id), kyxAvatar2Result_BadParameter);
  // The opposite mix is accepted: null data with size 5 succeeds and overwrites the 77 with the
  // invalid id. A caller therefore can't take success alone as proof of a usable id.
  const kyxAvatar2StringView noData{nullptr, 5};
  EXPECT_EQ(getEventId(&noData, &id), kyxAvatar2Result_Success) << "null data with a size is the empty name";
  EXPECT_EQ(id, kyxAvatar2EventId_Invalid);
  const kyxAvatar2StringView name{"OnX", 3};
  EXPECT_EQ(getEventId(&name, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required eventId"));
}

TEST_F(EventApiTest, NamesAreCopiedWithATerminatorOnlyWhenItFits) {
  const kyxAvatar2EventId id = define("OnNamed", kFloatPayload);  // 7 characters
  struct Case {
    uint64_t capacity;
    kyxAvatar2Result result;
    uint64_t size;
    const char* copied;
    bool terminated;
  };
  // With 16 bytes the 7 characters and a terminator fit. With exactly 7 the call still succeeds
  // but leaves the terminator out, so a reader must go by size. With 3 the name is cut to "OnN",
  // and size reports the 3 bytes written, not the 7 needed.
  for (const Case& c : {Case{16, kyxAvatar2Result_Success, 7, "OnNamed", true},
                        Case{7, kyxAvatar2Result_Success, 7, "OnNamed", false},
                        Case{3, kyxAvatar2Result_BufferTooSmall, 3, "OnN", false}}) {
    char text[16];
    // The filler makes the byte after the copied text readable as evidence: at capacity 7, text[7]
    // must still be '#', which also proves nothing was written past the stated capacity.
    std::memset(text, '#', sizeof(text));
    kyxAvatar2DataBuffer buffer{text, c.capacity, 99};
    EXPECT_EQ(getName(id, &buffer), c.result) << c.capacity;
    EXPECT_EQ(buffer.size, c.size);
    EXPECT_EQ(std::string(text, c.size), c.copied);
    EXPECT_EQ(text[c.size], c.terminated ? '\0' : '#') << c.capacity;
  }
  EXPECT_TRUE(logged("eventNameBuffer too small, was 3 but needed 7 characters"));
}

TEST_F(EventApiTest, NamesOfCodeEventsAndRefusals) {
  char text[32];
  kyxAvatar2DataBuffer buffer{text, sizeof(text), 0};
  // Start-up announces its modules with this event.
  EXPECT_EQ(getName(idOf("OnModuleInitialized"), &buffer), kyxAvatar2Result_Success);
  EXPECT_STREQ(text, "OnModuleInitialized");

  // idOf gives this name an id without registering an event, so the id has a name and is refused
  // all the same. The refusal also sets size to 0, so a length left over from the earlier success
  // can't be mistaken for a result.
  EXPECT_EQ(getName(idOf("OnNeverRegistered"), &buffer), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(buffer.size, 0u);
  EXPECT_EQ(getName(kUnissuedId, &buffer), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Unrecognized `eventId`:(12345)"));
  EXPECT_EQ(getName(kyxAvatar2EventId_Invalid, &buffer), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(getName(idOf("OnModuleInitialized"), nullptr), kyxAvatar2Result_BadParameter);
  // A capacity of 8 doesn't make up for a missing buffer, even for an event whose name is known.
  kyxAvatar2DataBuffer noData{nullptr, 8, 0};
  EXPECT_EQ(getName(idOf("OnModuleInitialized"), &noData), kyxAvatar2Result_BadParameter);
}

TEST_F(EventApiTest, DefinitionsRegisterOncePerType) {
  const kyxAvatar2EventDefinition definition{idOf("OnDefined"), kFloatPayload};
  EXPECT_EQ(registerDefinition(&definition), kyxAvatar2Result_Success);
  // Two results tell repeats apart: the same id with the same payload already exists, while the
  // same id with another payload is a mismatch. A host can ignore the first and must not ignore
  // the second.
  EXPECT_EQ(registerDefinition(&definition), kyxAvatar2Result_AlreadyExists);
  const kyxAvatar2EventDefinition other{definition.eventId, kInt32Payload};
  EXPECT_EQ(registerDefinition(&other), kyxAvatar2Result_TypeMismatch);
  EXPECT_TRUE(logged("Event OnDefined is already registered with type float, attempted to register new type int32"));

  const kyxAvatar2EventDefinition experimental{idOf("OnExperimental"), experimentalPayload};
  EXPECT_EQ(registerDefinition(&experimental), kyxAvatar2Result_Success);
  const kyxAvatar2EventDefinition plain{idOf("OnPlain"), voidPayload};
  EXPECT_EQ(registerDefinition(&plain), kyxAvatar2Result_Success);
  // Type 0 is allowed only as the void payload, which is type 0 in system 1. Type 0 in system 2 is
  // neither valid nor void, so the definition is refused.
  const kyxAvatar2EventDefinition noType{idOf("OnNoType"), {0, 2}};
  EXPECT_EQ(registerDefinition(&noType), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required payloadId.isValid() || payloadId.isVoid()"));
  EXPECT_EQ(registerDefinition(nullptr), kyxAvatar2Result_BadParameter);
}

// Id 0 is never registered, so an id the string table did not issue defines nothing.
TEST_F(EventApiTest, DefinitionsOfUnissuedIdsAreRefused) {
  const kyxAvatar2EventDefinition unissued{kUnissuedId, kFloatPayload};
  EXPECT_EQ(registerDefinition(&unissued), kyxAvatar2Result_BadParameter);
  // The second attempt gives the same refusal instead of AlreadyExists, which shows that the first
  // one left no entry behind.
  EXPECT_EQ(registerDefinition(&unissued), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Failed to create an event with the provided id."));
}

TEST_F(EventApiTest, PayloadTypesDefinedFromJsonHaveTheirNames) {
  // The single outer key is the type's name, and the object under it lists the fields.
  const std::string json = R"({"HostPoint": {"x": {"type": "float"}, "y": {"type": "float"}}})";
  const kyxAvatar2StringView definition{json.data(), json.size()};
  kyxAvatar2EventPayloadId id{};
  ASSERT_EQ(definePayloadType(&definition, &id), kyxAvatar2Result_Success);
  // Kinds 2 to 13 belong to the primitives, so a type defined by the host can start at 14 at the
  // lowest.
  EXPECT_GE(id.typeId, 14u);
  EXPECT_EQ(id.systemId, 1u);
  char text[16] = {};
  kyxAvatar2DataBuffer buffer{text, sizeof(text), 99};
  EXPECT_EQ(getPayloadTypeName(id, &buffer), kyxAvatar2Result_Success);
  EXPECT_STREQ(text, "HostPoint");
  // Unlike getName, this call leaves size alone: the 99 is still there after a success. The caller
  // has to find the end of the text by its terminator.
  EXPECT_EQ(buffer.size, 99u);

  // One call defines one type, because there is only one id to return. This text is well-formed
  // JSON, yet it is refused for holding two types.
  const std::string two = R"({"A": {"x": {"type": "float"}}, "B": {"y": {"type": "int32"}}})";
  const kyxAvatar2StringView twoTypes{two.data(), two.size()};
  EXPECT_EQ(definePayloadType(&twoTypes, &id), kyxAvatar2Result_InvalidData);
  EXPECT_TRUE(logged("Event: Could not get define types in kyxAvatar2Event_DefinePayloadType()"));
  const kyxAvatar2StringView broken{"{nope", 5};
  EXPECT_EQ(definePayloadType(&broken, &id), kyxAvatar2Result_InvalidData);
  EXPECT_TRUE(logged("Event: Could not make reader for type definition {nope in kyxAvatar2Event_DefinePayloadType()"));
  // The pointer is good and only the size is 0, so the refusal comes from the length.
  const kyxAvatar2StringView empty{json.data(), 0};
  EXPECT_EQ(definePayloadType(&empty, &id), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(definePayloadType(&definition, nullptr), kyxAvatar2Result_BadParameter);
}

TEST_F(EventApiTest, PayloadTypeNamesOfSystemOne) {
  struct Case {
    kyxAvatar2EventPayloadId id;
    uint64_t capacity;
    kyxAvatar2Result result;
    const char* text;  // what the buffer holds afterwards, '#' for untouched bytes
  };
  // The first three rows follow the same copying rule as event names: terminator at 8, none at 5,
  // cut to "flo" at 3. The void payload and a payload of system 2 are invalid data, while 999 in
  // system 1 is a proper id that nothing was defined under. Those three rows leave the buffer
  // untouched.
  for (const Case& c : {Case{kFloatPayload, 8, kyxAvatar2Result_Success, "float\0##"},
                        Case{kFloatPayload, 5, kyxAvatar2Result_Success, "float###"},
                        Case{kFloatPayload, 3, kyxAvatar2Result_BufferTooSmall, "flo#####"},
                        Case{voidPayload, 8, kyxAvatar2Result_InvalidData, "########"},
                        Case{{12, 2}, 8, kyxAvatar2Result_InvalidData, "########"},
                        Case{{999, 1}, 8, kyxAvatar2Result_NotFound, "########"}}) {
    char text[8];
    std::memset(text, '#', sizeof(text));
    kyxAvatar2DataBuffer buffer{text, c.capacity, 0};
    EXPECT_EQ(getPayloadTypeName(c.id, &buffer), c.result) << c.id.typeId << " " << c.capacity;
    // Both strings are built with an explicit length of 8. Built from the pointer alone, the
    // expected text would end at the terminator inside "float\0##" and the last two bytes would go
    // unchecked.
    EXPECT_EQ(std::string(text, 8), std::string(c.text, 8)) << c.id.typeId << " " << c.capacity;
  }
  kyxAvatar2DataBuffer empty{nullptr, 0, 0};
  EXPECT_EQ(getPayloadTypeName(kFloatPayload, &empty), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(getPayloadTypeName(kFloatPayload, nullptr), kyxAvatar2Result_BadParameter);
}

TEST_F(EventApiTest, UnfinishedExportsCheckTheirArgumentsThenRefuse) {
  // Both definitions share one event id and differ only in payload, so the InvalidData below can
  // only come from comparing the payload with the one passed beside it.
  const kyxAvatar2EventDefinition floatEvent{idOf("OnQuery"), kFloatPayload};
  const kyxAvatar2EventDefinition textEvent{idOf("OnQuery"), experimentalPayload};
  EXPECT_EQ(subscribeToEvent(nullptr, &kFloatPayload), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(subscribeToEvent(&textEvent, &kFloatPayload), kyxAvatar2Result_InvalidData);
  EXPECT_EQ(subscribeToEvent(&floatEvent, nullptr), kyxAvatar2Result_BadParameter);
  // Unsupported appears only once the arguments have passed, so a host can already tell a wrong
  // call from a feature that isn't there.
  EXPECT_EQ(subscribeToEvent(&floatEvent, &kFloatPayload), kyxAvatar2Result_Unsupported);
  EXPECT_TRUE(logged("kyxAvatar2Event_SubscribeToEvent not yet implemented."));

  EXPECT_EQ(unsubscribeFromEvent(kyxAvatar2EventId_Invalid), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(unsubscribeFromEvent(floatEvent.eventId), kyxAvatar2Result_Unsupported);
  EXPECT_TRUE(logged("kyxAvatar2Event_UnsubscribeFromEvent not yet implemented."));

  char bytes[4];
  kyxAvatar2DataBuffer payload{bytes, sizeof(bytes), 0};
  // The same bytes with a capacity of 0 are reported as too small, ahead of the Unsupported that
  // the full buffer gets.
  kyxAvatar2DataBuffer noRoom{bytes, 0, 0};
  kyxAvatar2EventPayloadView view{};
  EXPECT_EQ(queryEvent(nullptr, &floatEvent, &view), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(queryEvent(&payload, nullptr, &view), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(queryEvent(&payload, &floatEvent, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(queryEvent(&noRoom, &floatEvent, &view), kyxAvatar2Result_BufferTooSmall);
  EXPECT_EQ(queryEvent(&payload, &floatEvent, &view), kyxAvatar2Result_Unsupported);
  EXPECT_TRUE(logged("kyxAvatar2Event_QueryEvent not implemented."));
}

// A subscription needs a callback, and this one turns any call into a test failure.
bool neverCalled(void*, const kyxAvatar2EventDefinition*, const kyxAvatar2EventPayloadView*) {
  ADD_FAILURE() << "no send reaches the event API's subscriptions";
  return false;
}

TEST_F(EventApiTest, PayloadSubscriptionsAreKeptPerOwnerUntilUnsubscribed) {
  // Only the address of this variable matters: it is the key under which the subscriptions are
  // kept.
  int owner = 0;
  const kyxAvatar2EventDefinition definition{idOf("OnWatched"), kFloatPayload};
  EXPECT_EQ(subscribeWithPayload(&definition, &owner, &neverCalled), kyxAvatar2Result_Success);
  // Repeating a subscription succeeds but isn't counted. One unsubscribe ends both, and the next
  // one finds nothing.
  EXPECT_EQ(subscribeWithPayload(&definition, &owner, &neverCalled), kyxAvatar2Result_Success);
  EXPECT_EQ(unsubscribeWithPayload(definition.eventId, &owner), kyxAvatar2Result_Success);
  EXPECT_EQ(unsubscribeWithPayload(definition.eventId, &owner), kyxAvatar2Result_NotFound);
  EXPECT_TRUE(logged("Unable to unsubscribe"));
  // An unissued id is simply not found when unsubscribing, whereas subscribing with it below is a
  // bad parameter because an event would have to be created first.
  EXPECT_EQ(unsubscribeWithPayload(kUnissuedId, &owner), kyxAvatar2Result_NotFound);

  const kyxAvatar2EventDefinition unissued{kUnissuedId, kFloatPayload};
  EXPECT_EQ(subscribeWithPayload(&unissued, &owner, &neverCalled), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Failed to create an event with the provided id."));
  EXPECT_EQ(subscribeWithPayload(nullptr, &owner, &neverCalled), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(subscribeWithPayload(&definition, nullptr, &neverCalled), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(subscribeWithPayload(&definition, &owner, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(unsubscribeWithPayload(definition.eventId, nullptr), kyxAvatar2Result_BadParameter);

  // A subscription still held at shut-down is released with the event system.
  EXPECT_EQ(subscribeWithPayload(&definition, &owner, &neverCalled), kyxAvatar2Result_Success);
}

}  // namespace
