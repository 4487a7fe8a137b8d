/*
 * Checks the registry that turns event names into ids and ties each registered id to one payload
 * type. Asking for an id only stores the name. Registering is a separate step, and creating an
 * event depends on it and on a matching payload type. A refused creation returns an empty event
 * and logs the reason.
 */
#include "core/events/event_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "log_capture.h"

namespace {

constexpr auto kText = events::cppPayloadTypeId(events::CppPayloadType::LogMessage);
constexpr auto kVector = events::cppPayloadTypeId(events::CppPayloadType::Vector3);

class EventRegistryTest : public ::testing::Test {
 protected:
  LogCapture log;
  // It has to stand before the two ids, because their initialisers call it.
  events::EventRegistry registry{std::make_shared<StringTable>()};
  events::EventId plain = registry.getEventId("OnPlain");
  events::EventId texted = registry.getEventId("OnText");
};

TEST_F(EventRegistryTest, InterningIsNotRegistering) {
  EXPECT_EQ(registry.getEventId(""), 0u);
  EXPECT_EQ(registry.findEventId("OnNeverSeen"), 0u);
  // The repeated lookup shows that searching doesn't store the name: had the first call done so,
  // this one would return a real id.
  EXPECT_EQ(registry.findEventId("OnNeverSeen"), 0u);
  EXPECT_EQ(registry.findEventId("OnPlain"), plain);
  EXPECT_NE(plain, 0u);
  EXPECT_FALSE(registry.isRegistered(plain));
  EXPECT_EQ(registry.getPayloadTypeId(plain), events::kInvalidPayload);
  // Id 0, which the empty name gets, can't be registered.
  EXPECT_FALSE(registry.registerEventDefaultPayload(0));
}

TEST_F(EventRegistryTest, RegistrationIsKeptAndAConflictIsReported) {
  EXPECT_TRUE(registry.registerEvent(texted, kText));
  // Repeating an identical registration also answers false but logs nothing. A caller can't tell
  // it from a conflict by the result alone.
  EXPECT_FALSE(registry.registerEvent(texted, kText));
  EXPECT_TRUE(log.lines().empty());

  EXPECT_FALSE(registry.registerEvent(texted, kVector));
  EXPECT_TRUE(log.contains("Attempted to reregister eventId (OnText) with a different payloadId!"));
  // After a conflict the first payload type stays in force.
  EXPECT_EQ(registry.getPayloadTypeId(texted), kText);
  EXPECT_TRUE(registry.isRegisteredWithPayload(texted, kText));
  EXPECT_FALSE(registry.isRegisteredWithPayload(texted, kVector));
}

TEST_F(EventRegistryTest, EventsWithoutPayloadCarryTheNoPayloadId) {
  ASSERT_TRUE(registry.registerEvent(texted, kText));
  // The event is registered with text, yet creating it without a value succeeds and marks it as
  // void instead of claiming a text it doesn't hold.
  const events::Event event = registry.newEvent(texted);
  EXPECT_EQ(event.id, texted);
  EXPECT_EQ(event.payloadTypeId, events::kVoidPayload);
  EXPECT_FALSE(event.payload.has_value());
}

TEST_F(EventRegistryTest, RefusedCreationsGiveTheEmptyEventAndSayWhy) {
  ASSERT_TRUE(registry.registerEventDefaultPayload(plain));
  const events::EventId unregistered = registry.getEventId("OnUnknown");
  // The logged number packs the type id into the upper 32 bits and the system id into the lower
  // ones. Type 8 contributes 8 * 2^32 = 34359738368, to which the system number is added.
  const unsigned long long textNumber = (8ull << 32) | static_cast<unsigned>(dyno::SystemId::SdkCpp);
  struct Case {
    events::Event event;
    std::string message;
  };
  // All five creations run while this array is built, so their messages are already captured when
  // the loop starts.
  const Case cases[] = {
      {registry.newEvent(0), "Invoked newEvent with uninitialized eventId"},
      {registry.newEvent(unregistered), "Failed to create an event for 'OnUnknown'"},
      {registry.newEvent(0, kText, std::string("x")), "Invoked newEvent with uninitialized eventId"},
      {registry.newEvent(unregistered, kText, std::string("x")), "Failed to create an event for 'OnUnknown'"},
      {registry.newEvent(plain, kText, std::string("x")),
       "Attempted to create an event for 'OnPlain' with incorrect payloadId " + std::to_string(textNumber)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.event.isValid()) << c.message;
    EXPECT_EQ(c.event.payloadTypeId, events::kInvalidPayload) << c.message;
    EXPECT_FALSE(c.event.payload.has_value()) << c.message;
    EXPECT_TRUE(log.contains(c.message)) << c.message;
  }
}

TEST_F(EventRegistryTest, TypedCreationHoldsTheValueAndMovingEmptiesTheSource) {
  ASSERT_TRUE(registry.registerEvent(texted, kText));
  events::Event event = registry.newEvent(texted, kText, std::string("hello"));
  ASSERT_TRUE(event.isValid());
  EXPECT_EQ(std::any_cast<std::string>(event.payload), "hello");

  // Moving must reset the source explicitly. A plain member-wise move would copy the numeric id
  // and leave the old event looking valid without its value.
  const events::Event moved = std::move(event);
  EXPECT_EQ(std::any_cast<std::string>(moved.payload), "hello");
  EXPECT_FALSE(event.isValid());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(event.payloadTypeId, events::kInvalidPayload);
  EXPECT_FALSE(event.payload.has_value());
}

TEST(EventIdHash, MixesLikeThomasWangsHash64Shift) {
  // The exact values are pinned, so a changed shift or constant in the mix fails here even if the
  // hash still spreads ids well.
  EXPECT_EQ(events::EventIdHash{}(0), 0x77cfa1eef01bca90ull);
  EXPECT_EQ(events::EventIdHash{}(1), 0x5bca7c69b794f8ceull);
}

}  // namespace
