/*
 * Drives entity events through the exported C functions: subscribe with a callback and a context
 * pointer, send with or without a payload, then inspect the result and what the callback saw. The
 * fixture looks up the exports, creates one entity with the events feature and offers a Host
 * record as context, where callbacks write for the test to read. Result codes tell a refused
 * entity, event or payload apart from an event that nobody handled. Tests that need other
 * initialisation settings restart the runtime and must then create a new listening entity.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "event_abi.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EventEntity.h"
#include "kyxAvatar2/kyxAvatar2_EventTypedSends.h"

namespace {

constexpr kyxAvatar2EventId kUnissuedId = 12345;

// What a host callback saw, and what it does when called.
struct Host {
  int plain = 0;
  int withPayload = 0;
  kyxAvatar2EntityId entity = 0;
  kyxAvatar2EventId eventId = 0;
  kyxAvatar2EventPayloadId payloadId{};
  std::vector<unsigned char> bytes;
  // Returned by both callbacks, true meaning handled. With false, a send without payload reports
  // NotFound although the callback ran.
  bool answer = true;
  // Runs after the call has been recorded and before the answer is returned, so a test can act
  // from inside a dispatch. Left empty, it is skipped.
  std::function<void()> then;

  // Static, so that it converts to a plain function pointer; the Host travels as the context. The
  // same pointer later tells unsubscribeAll whose subscriptions to remove.
  static bool onEvent(void* context, kyxAvatar2EntityId entity, kyxAvatar2EventId id) {
    auto* host = static_cast<Host*>(context);
    ++host->plain;
    host->entity = entity;
    host->eventId = id;
    if (host->then) host->then();
    return host->answer;
  }
  static bool onPayload(void* context, kyxAvatar2EntityId entity, const kyxAvatar2EventDefinition* definition,
                        const kyxAvatar2EventPayloadView* payload) {
    auto* host = static_cast<Host*>(context);
    ++host->withPayload;
    host->entity = entity;
    host->eventId = definition->eventId;
    host->payloadId = definition->payloadId;
    const auto* data = static_cast<const unsigned char*>(payload->data);
    // Copied, so the test can compare the bytes after the send has returned without relying on the
    // sender's buffer.
    host->bytes.assign(data, data + payload->size);
    if (host->then) host->then();
    return host->answer;
  }
  // Reads the last payload as floats: 12 bytes give three. Using memcpy avoids accessing byte
  // storage through a float pointer, and an empty payload gives an empty vector.
  std::vector<float> floats() const {
    std::vector<float> out(bytes.size() / sizeof(float));
    if (!bytes.empty()) std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
  }
};

class EntityEventApiTest : public EventAbi {
 protected:
  // Creating the entity at the end needs a running runtime and the createEntity pointer, so the
  // base setup and the lookups come first.
  void SetUp() override {
    EventAbi::SetUp();
    createEntity = AVATAR2_EXPORT(kyxAvatar2Entity_Create);
    destroyEntity = AVATAR2_EXPORT(kyxAvatar2Entity_Destroy);
    subscribe = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SubscribeToEvent);
    subscribePayload = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload);
    unsubscribeAll = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_UnsubscribeAllEvents);
    send = AVATAR2_EXPORT(kyxAvatar2Entity_SendEvent);
    sendPayload = AVATAR2_EXPORT(kyxAvatar2Entity_SendEventWithPayload);
    sendString = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SendEventWithStringPayload);
    sendStringView = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SendEventWithStringViewPayload);
    sendBool = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SendEventWithBoolPayload);
    sendFloat = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SendEventWithFloatPayload);
    sendVec2 = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SendEventWithVec2fPayload);
    sendVec3 = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SendEventWithVec3fPayload);
    sendVec4 = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SendEventWithVec4fPayload);
    sendQuat = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SendEventWithQuatfPayload);
    sendPosition = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SendEventWithPositionPayload);
    sendOrientation = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SendEventWithOrientationPayload);
    sendScale = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SendEventWithScalePayload);
    sendTransform = AVATAR2_EXPORT(kyxAvatar2Entity_Experimental_SendEventWithTransformPayload);
    listening = create(kyxAvatar2EntityFeature_Events);
  }

  // Zeroes the info and sets only the features. EXPECT does not end the test, so after a failed
  // creation the caller goes on with the id as it stands, 0 unless the call wrote it.
  kyxAvatar2EntityId create(uint32_t features) {
    kyxAvatar2EntityCreateInfo info{};
    info.features = features;
    kyxAvatar2EntityId id = 0;
    EXPECT_EQ(createEntity(&info, &id), kyxAvatar2Result_Success);
    return id;
  }

  // "OnEntityCreated" is declared by the runtime's code and registered by the first creation.
  kyxAvatar2EventId codeEvent() { return idOf("OnEntityCreated"); }

  // decltype takes the pointer types from the header declarations, so they follow a changed
  // signature without an edit here. The pointers are null until SetUp fills them.
  decltype(&kyxAvatar2Entity_Create) createEntity = nullptr;
  decltype(&kyxAvatar2Entity_Destroy) destroyEntity = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SubscribeToEvent) subscribe = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload) subscribePayload = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_UnsubscribeAllEvents) unsubscribeAll = nullptr;
  decltype(&kyxAvatar2Entity_SendEvent) send = nullptr;
  decltype(&kyxAvatar2Entity_SendEventWithPayload) sendPayload = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SendEventWithStringPayload) sendString = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SendEventWithStringViewPayload) sendStringView = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SendEventWithBoolPayload) sendBool = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SendEventWithFloatPayload) sendFloat = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SendEventWithVec2fPayload) sendVec2 = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SendEventWithVec3fPayload) sendVec3 = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SendEventWithVec4fPayload) sendVec4 = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SendEventWithQuatfPayload) sendQuat = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SendEventWithPositionPayload) sendPosition = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SendEventWithOrientationPayload) sendOrientation = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SendEventWithScalePayload) sendScale = nullptr;
  decltype(&kyxAvatar2Entity_Experimental_SendEventWithTransformPayload) sendTransform = nullptr;
  kyxAvatar2EntityId listening = 0;
  Host host;
};

TEST_F(EntityEventApiTest, EntitiesWithoutTheEventsFeatureRefuseEverything) {
  const kyxAvatar2EntityId silent = create(0);
  const kyxAvatar2EventId id = codeEvent();
  const float value = 1.0f;
  const kyxAvatar2EventDefinition definition{define("OnSilentFloat", kFloatPayload), kFloatPayload};
  const kyxAvatar2EventPayloadView view{&value, sizeof value};
  const kyxAvatar2Vector3f vector{1, 2, 3};
  // The calls run once, left to right, while the list is built; the loop only compares. The entity
  // does exist, so the answer is Unsupported and not InvalidEntity.
  for (const kyxAvatar2Result result :
       {subscribe(silent, id, &Host::onEvent, &host), subscribePayload(silent, id, &Host::onPayload, &host),
        unsubscribeAll(silent, &host), send(silent, id),
        sendFloat(silent, definition.eventId, 1.0f), sendVec3(silent, id, &vector)})
    EXPECT_EQ(result, kyxAvatar2Result_Unsupported);
  EXPECT_TRUE(logged("The entity doesn't support receiving events"));
  // The sends check their event first: this one's payload has nowhere to go.
  EXPECT_EQ(sendPayload(silent, &definition, &view), kyxAvatar2Result_Unknown);
  // An id that was not issued is a bad parameter even on this entity: the event is judged before
  // the missing feature.
  EXPECT_EQ(send(silent, kUnissuedId), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(send(12345678, id), kyxAvatar2Result_InvalidEntity);
  EXPECT_TRUE(logged("Entity with id 12345678 is not valid."));
}

TEST_F(EntityEventApiTest, SendsReachSubscribersWithTheirContext) {
  const kyxAvatar2EventId id = codeEvent();
  EXPECT_EQ(send(listening, id), kyxAvatar2Result_NotFound);
  ASSERT_EQ(subscribe(listening, id, &Host::onEvent, &host), kyxAvatar2Result_Success);
  EXPECT_EQ(send(listening, id), kyxAvatar2Result_Success);
  EXPECT_EQ(host.plain, 1);
  EXPECT_EQ(host.entity, listening);
  EXPECT_EQ(host.eventId, id);
  host.answer = false;
  // The callback still runs, bringing plain to 2, but it declines the event, which gives the same
  // result as having no subscriber.
  EXPECT_EQ(send(listening, id), kyxAvatar2Result_NotFound);

  // Twice subscribed, twice called; one unsubscription ends both.
  ASSERT_EQ(subscribe(listening, id, &Host::onEvent, &host), kyxAvatar2Result_Success);
  EXPECT_EQ(send(listening, id), kyxAvatar2Result_NotFound);
  // One call from the first send, one from the declined send and two from the doubled
  // subscription: 1 + 1 + 2 = 4.
  EXPECT_EQ(host.plain, 4);
  EXPECT_EQ(unsubscribeAll(listening, &host), kyxAvatar2Result_Success);
  EXPECT_EQ(send(listening, id), kyxAvatar2Result_NotFound);
  EXPECT_EQ(host.plain, 4);
  // Removing nothing still succeeds; the log line is what tells this call from the one before.
  EXPECT_EQ(unsubscribeAll(listening, &host), kyxAvatar2Result_Success);
  EXPECT_TRUE(logged("Stopping monitoring events for an owner that isn't monitoring any events."));
}

TEST_F(EntityEventApiTest, SubscriptionsNeedAnIssuedIdAndACallback) {
  EXPECT_EQ(subscribe(listening, kUnissuedId, &Host::onEvent, &host), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Failed to create an event with the provided id."));
  // idOf() gives the name an id without registering an event. That is enough to subscribe, but the
  // send further down is refused.
  EXPECT_EQ(subscribe(listening, idOf("OnNoOneRegistered"), &Host::onEvent, &host), kyxAvatar2Result_Success);
  EXPECT_EQ(subscribe(listening, codeEvent(), nullptr, &host), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(subscribePayload(listening, codeEvent(), nullptr, &host), kyxAvatar2Result_BadParameter);
  EXPECT_EQ(send(listening, idOf("OnNoOneRegistered")), kyxAvatar2Result_Unsupported);
  EXPECT_TRUE(logged("Failed to create an event object with the provided ids, eventName (OnNoOneRegistered) - any payload)."));
}

TEST_F(EntityEventApiTest, HostDefinedEventsAreSentWithTypedPayloadsOnly) {
  const kyxAvatar2EventId wave = define("OnWave", kFloatPayload);
  ASSERT_EQ(subscribePayload(listening, wave, &Host::onPayload, &host), kyxAvatar2Result_Success);
  // The event was defined with a payload, so sending it bare is refused even though it has a
  // subscriber.
  EXPECT_EQ(send(listening, wave), kyxAvatar2Result_Unsupported);
  EXPECT_EQ(sendFloat(listening, wave, 0.75f), kyxAvatar2Result_Success);
  // A float sent to this host-defined event arrives as type 12 of system 1; the experimental event
  // in the next test delivers its values under system 4.
  EXPECT_EQ(host.payloadId.typeId, 12u);
  EXPECT_EQ(host.payloadId.systemId, 1u);
  EXPECT_EQ(host.floats(), std::vector<float>{0.75f});
  EXPECT_EQ(sendBool(listening, wave, true), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("with incorrect payloadId"));
  const kyxAvatar2EventId flag = define("OnFlag", {2, 1});
  EXPECT_EQ(sendBool(listening, flag, true), kyxAvatar2Result_Success);  // the value store takes it
  // This name has an id but no registration, so the typed send fails before any payload could be
  // delivered.
  EXPECT_EQ(sendFloat(listening, idOf("OnUnregistered"), 1.0f), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Event not registered."));
}

// An event defined with the experimental payload accepts values of different types, and the
// subscriber learns the type of each from the payload id.
TEST_F(EntityEventApiTest, PayloadSubscribersReceiveRuntimeValuesAsBytes) {
  const kyxAvatar2EventId any = define("OnAnything", experimentalPayload);
  ASSERT_EQ(subscribePayload(listening, any, &Host::onPayload, &host), kyxAvatar2Result_Success);
  const kyxAvatar2Vector3f v3{1, 2, 3};
  const kyxAvatar2Vector4f v4{1, 2, 3, 4};
  const kyxAvatar2Quatf q{0.1f, 0.2f, 0.3f, 0.9f};
  const kyxAvatar2Transform t{{1, 2, 3}, {0, 0, 0, 1}, {2, 2, 2}};
  // A row holds one typed send and what the subscriber must then see. The lambdas run in the loop
  // below, not here, so Host holds that row's result when it is compared.
  struct Case {
    const char* what;
    std::function<kyxAvatar2Result()> sendIt;
    uint32_t typeId;
    std::vector<float> floats;
  };
  // Position and scale arrive with the type id of a plain three-vector (2), orientation with that
  // of a quaternion (4). A transform is flattened to ten floats: three of position, four of
  // rotation, three of scale.
  const Case cases[] = {
      {"vector2", [&] { return sendVec2(listening, any, {1, 2}); }, 1, {1, 2}},
      {"vector3", [&] { return sendVec3(listening, any, &v3); }, 2, {1, 2, 3}},
      {"vector4", [&] { return sendVec4(listening, any, &v4); }, 3, {1, 2, 3, 4}},
      {"quaternion", [&] { return sendQuat(listening, any, &q); }, 4, {0.1f, 0.2f, 0.3f, 0.9f}},
      {"position", [&] { return sendPosition(listening, any, &v3); }, 2, {1, 2, 3}},
      {"orientation", [&] { return sendOrientation(listening, any, &q); }, 4, {0.1f, 0.2f, 0.3f, 0.9f}},
      {"scale", [&] { return sendScale(listening, any, &v3); }, 2, {1, 2, 3}},
      {"transform", [&] { return sendTransform(listening, any, &t); }, 5, {1, 2, 3, 0, 0, 0, 1, 2, 2, 2}},
      {"text", [&] { return sendString(listening, any, "hello"); }, 65535, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.sendIt(), kyxAvatar2Result_Success) << c.what;
    EXPECT_EQ(host.payloadId.typeId, c.typeId) << c.what;
    EXPECT_EQ(host.payloadId.systemId, 4u) << c.what;
    EXPECT_EQ(host.floats(), c.floats) << c.what;
  }
  // Nine rows, one callback each; a send delivered twice or not at all would change the sum.
  EXPECT_EQ(host.withPayload, 9);
  EXPECT_EQ(sendVec3(listening, any, nullptr), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Bad parameter in kyxAvatar2Entity_Experimental_SendEventWithVec3fPayload. Required value != nullptr"));
  EXPECT_EQ(sendStringView(listening, any, nullptr), kyxAvatar2Result_BadParameter);
  // The view itself exists, so its null data pointer is accepted even with a length of 4; the call
  // above was refused because the view pointer was null.
  const kyxAvatar2StringView empty{nullptr, 4};
  EXPECT_EQ(sendStringView(listening, any, &empty), kyxAvatar2Result_Success);
}

TEST_F(EntityEventApiTest, HostBytesAreCheckedThenConverted) {
  // With the start aligned, bytes + 1 is sure to be misaligned for a float, and sixteen bytes
  // leave room for the row that passes a size of 8.
  alignas(8) unsigned char bytes[16] = {};
  const float value = 2.5f;
  std::memcpy(bytes, &value, sizeof value);
  const kyxAvatar2EventId id = define("OnBytes", kFloatPayload);
  const kyxAvatar2EventDefinition definition{id, kFloatPayload};
  struct Case {
    const char* what;
    kyxAvatar2EventDefinition definition;
    const void* data;
    uint64_t size;
    kyxAvatar2Result result;
  };
  // The first row passes the buffer checks; the others change one thing in it: the size, the
  // address, the payload id or the event id. A failure thus points to one check. For a four-byte
  // float, 8 bytes are too many and 2 too few.
  const Case cases[] = {
      // The runtime's code does not declare the event, so the checked bytes have nowhere to go.
      {"aligned float", definition, bytes, 4, kyxAvatar2Result_Unknown},
      {"eight bytes", definition, bytes, 8, kyxAvatar2Result_BufferLargerThanExpected},
      {"two bytes", definition, bytes, 2, kyxAvatar2Result_BufferTooSmall},
      {"odd address", definition, bytes + 1, 4, kyxAvatar2Result_BufferMisaligned},
      {"bit", {id, {1, 1}}, bytes, 4, kyxAvatar2Result_InvalidData},
      {"kind 14", {id, {14, 1}}, bytes, 4, kyxAvatar2Result_InvalidData},
      {"system 4", {id, {2, 4}}, bytes, 4, kyxAvatar2Result_InvalidData},
      {"no event", {0, kFloatPayload}, bytes, 4, kyxAvatar2Result_InvalidData},
      {"code event the host did not define", {codeEvent(), kFloatPayload}, bytes, 4, kyxAvatar2Result_TypeMismatch},
  };
  for (const Case& c : cases) {
    const kyxAvatar2EventPayloadView view{c.data, c.size};
    EXPECT_EQ(sendPayload(listening, &c.definition, &view), c.result) << c.what;
  }
  const kyxAvatar2EventPayloadView view{bytes, 4};
  EXPECT_EQ(sendPayload(listening, nullptr, &view), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(logged("Required eventDef != nullptr"));
  EXPECT_EQ(sendPayload(listening, &definition, nullptr), kyxAvatar2Result_BadParameter);
  // Unlike the string view in the previous test, a payload view with null data is refused.
  const kyxAvatar2EventPayloadView noData{nullptr, 4};
  EXPECT_EQ(sendPayload(listening, &definition, &noData), kyxAvatar2Result_BadParameter);
}

TEST_F(EntityEventApiTest, TransformsAreConvertedFromTheClientsAxesOnACopy) {
  // The client's axes are given at initialisation, so the runtime started by SetUp has to go
  // first, and `listening` must be created anew.
  shutdown();
  kyxAvatar2InitializeInfo info = defaultInfo();
  info.clientForwardAxis = {0, 0, 1};  // z mirrored
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  listening = create(kyxAvatar2EntityFeature_Events);
  const kyxAvatar2EventId any = define("OnPlaced", experimentalPayload);
  ASSERT_EQ(subscribePayload(listening, any, &Host::onPayload, &host), kyxAvatar2Result_Success);
  const kyxAvatar2Transform placed{{1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1}};
  EXPECT_EQ(sendTransform(listening, any, &placed), kyxAvatar2Result_Success);
  // Index 2 is the position's z, as the position leads the flattened transform: 3 becomes -3. The
  // next line checks that the caller's struct still holds 3.
  EXPECT_EQ(host.floats()[2], -3.0f);
  EXPECT_EQ(placed.position.z, 3.0f);
  const kyxAvatar2Vector3f where{1, 2, 3};
  // The same numbers are sent twice: as a vector they pass unchanged, as a position z is mirrored.
  // The send function decides, since both arrive with the same type id.
  EXPECT_EQ(sendVec3(listening, any, &where), kyxAvatar2Result_Success);
  EXPECT_EQ(host.floats(), (std::vector<float>{1, 2, 3}));  // a plain vector is not converted
  EXPECT_EQ(sendPosition(listening, any, &where), kyxAvatar2Result_Success);
  EXPECT_EQ(host.floats(), (std::vector<float>{1, 2, -3}));
}

TEST_F(EntityEventApiTest, CallbacksMayUnsubscribeOrDestroyTheirEntity) {
  const kyxAvatar2EventId id = codeEvent();
  // Subscribed by its stack address. The third send destroys the entity, so the runtime has no
  // entity left to call it for when the test ends.
  Host later;
  // Unsubscribes itself in the middle of a dispatch. `later` must still be called in that same
  // send, which is why it counts 2 after two sends and `host` only 1.
  host.then = [&] { unsubscribeAll(listening, &host); };
  ASSERT_EQ(subscribe(listening, id, &Host::onEvent, &host), kyxAvatar2Result_Success);
  ASSERT_EQ(subscribe(listening, id, &Host::onEvent, &later), kyxAvatar2Result_Success);
  EXPECT_EQ(send(listening, id), kyxAvatar2Result_Success);
  EXPECT_EQ(send(listening, id), kyxAvatar2Result_Success);
  EXPECT_EQ(host.plain, 1);
  EXPECT_EQ(later.plain, 2);

  // Now the callback destroys the entity being sent to. That send still returns Success; the next
  // finds no entity, so `later` stops at 3.
  later.then = [&] { EXPECT_EQ(destroyEntity(listening), kyxAvatar2Result_Success); };
  EXPECT_EQ(send(listening, id), kyxAvatar2Result_Success);
  EXPECT_EQ(send(listening, id), kyxAvatar2Result_InvalidEntity);
  EXPECT_EQ(later.plain, 3);
}

// Counts the call and answers handled, as the incremented value is above 0 here. The counter is
// atomic because calls come from several sender threads.
bool sendAgain(void* context, kyxAvatar2EntityId, kyxAvatar2EventId) {
  auto* count = static_cast<std::atomic<int>*>(context);
  return ++*count > 0;
}

// With the main-thread check off, sends from several threads serialise on the system lock.
TEST_F(EntityEventApiTest, SendsFromSeveralThreadsUnderTheSystemLock) {
  shutdown();
  kyxAvatar2InitializeInfo info = defaultInfo();
  // Or-ed in, so the other default flags stay set. It is needed because the sends below come from
  // threads other than the one that initialised the runtime.
  info.flags |= kyxAvatar2InitializeFlags_NoMainThreadCheck;
  ASSERT_EQ(initialize(&info), kyxAvatar2Result_Success);
  listening = create(kyxAvatar2EntityFeature_Events);
  std::atomic<int> received{0};
  const kyxAvatar2EventId id = codeEvent();
  ASSERT_EQ(subscribe(listening, id, &sendAgain, &received), kyxAvatar2Result_Success);
  std::vector<std::thread> senders;
  // Four threads send 50 times each, and 4 * 50 = 200 calls must arrive. The lambdas capture by
  // reference, so the threads have to be joined before the locals go away.
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([&] {
      for (int i = 0; i < 50; ++i) EXPECT_EQ(send(listening, id), kyxAvatar2Result_Success);
    });
  for (std::thread& sender : senders) sender.join();
  EXPECT_EQ(received.load(), 200);
}

}  // namespace
