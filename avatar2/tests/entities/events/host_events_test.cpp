/*
 * Checks how a payload that arrives as raw bytes or as a C++ value becomes a runtime event, and
 * which result code and log line a refusal gives. The tests set up names in the event registry:
 * declare gives a name its type on the runtime's side, defineForHost on the host's, and the two
 * may disagree. eventFromHostBytes validates the bytes and converts them towards the declared
 * type, eventWithValue goes by the host's definition before the declared one, and
 * eventWithoutPayload needs a declaration. Several causes share a result code, so the captured log
 * tells them apart.
 */
#include "entities/events/host_events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "running_events.h"

namespace {

using events::eventFromHostBytes;
using events::eventWithoutPayload;
using events::eventWithValue;

// Must stay an id that the registry has not handed out in these tests; the refusals for an unknown
// id depend on it.
constexpr events::EventId kUnissuedId = 12345;

// Both hold equal values of one of the types.
template <typename... T>
bool holdsEqual(const std::any& a, const std::any& b) {
  return ((std::any_cast<T>(&a) != nullptr && std::any_cast<T>(&b) != nullptr &&
           *std::any_cast<T>(&a) == *std::any_cast<T>(&b)) ||
          ...);
}

class HostEventsTest : public RunningEvents {
 protected:
  // A float at an aligned address, and one byte further on.
  alignas(8) unsigned char bytes_[16] = {};
  // The view points into bytes_, so the next call overwrites what an earlier view shows. The array
  // is aligned to 8, which makes offset 1 certain to be misaligned for a float; memcpy can write
  // there where a plain float store could not. The offset plus four bytes must stay within the 16.
  kyxAvatar2EventPayloadView floatView(float value, std::size_t offset = 0) {
    std::memcpy(bytes_ + offset, &value, sizeof(value));
    return {bytes_ + offset, sizeof(value)};
  }
};

TEST_F(HostEventsTest, HostBytesMustMatchTheirPrimitiveType) {
  const events::EventId id = declare("OnScore", kFloat);
  defineForHost("OnScore", kFloat);
  struct Case {
    const char* what;
    kyxAvatar2EventDefinition definition;
    std::size_t size;
    std::size_t offset;
    kyxAvatar2Result result;  // Success: the event was built
  };
  // Each row after the first spoils one thing. A payload type is written here as type, then
  // system, while the log prints the system first: {12, 1} appears as (1, 12). Id 0 is refused as
  // invalid data, an id that was never issued as a bad parameter.
  const Case cases[] = {
      {"float of four aligned bytes", {id, {12, 1}}, 4, 0, kyxAvatar2Result_Success},
      {"eight bytes", {id, {12, 1}}, 8, 0, kyxAvatar2Result_BufferLargerThanExpected},
      {"two bytes", {id, {12, 1}}, 2, 0, kyxAvatar2Result_BufferTooSmall},
      {"odd address", {id, {12, 1}}, 4, 1, kyxAvatar2Result_BufferMisaligned},
      {"bit", {id, {1, 1}}, 4, 0, kyxAvatar2Result_InvalidData},
      {"beyond the primitives", {id, {14, 1}}, 4, 0, kyxAvatar2Result_InvalidData},
      {"other system", {id, {2, 4}}, 4, 0, kyxAvatar2Result_InvalidData},
      {"no event", {0, {12, 1}}, 4, 0, kyxAvatar2Result_InvalidData},
      {"unissued id", {kUnissuedId, {12, 1}}, 4, 0, kyxAvatar2Result_BadParameter},
  };
  for (const Case& c : cases) {
    kyxAvatar2EventPayloadView view = floatView(1.5f, c.offset);
    // The size is changed after the float is stored, so the bytes stay whole and just the claimed
    // length is wrong. The largest claim, 8 from offset 0, still lies inside the array.
    view.size = c.size;
    const auto event = eventFromHostBytes(c.definition, view);
    EXPECT_EQ(event ? kyxAvatar2Result_Success : event.error(), c.result) << c.what;
  }
  EXPECT_TRUE(log.contains("Payload size mismatch for type (float), was (8) but expected (4)"));
  EXPECT_TRUE(log.contains("Payload alignment mismatch for type (float), expected (4)"));
}

// The host's value goes to the type the runtime's code declared, through the type
// the host defined the event with when neither matches the host's.
TEST_F(HostEventsTest, HostBytesAreConvertedToTheDeclaredType) {
  // The expected value is left empty in the rows that build no event, and a null message means the
  // log is not looked at.
  struct Case {
    const char* name;
    std::optional<dyno::SystemTypeId> defined, declared;
    float sent;
    kyxAvatar2Result result;
    std::any expected;
    const char* message;
  };
  // OnThroughInt shows the intermediate step: 1.5 becomes int32 1 through the host's definition
  // and then double 1.0, where a direct conversion would have kept 1.5. OnBothInt cuts 3.5 to 3 in
  // the same way.
  const Case cases[] = {
      {"OnSame", kFloat, kFloat, 2.5f, kyxAvatar2Result_Success, 2.5f, nullptr},
      {"OnDeclaredInt", kFloat, kInt32, 2.75f, kyxAvatar2Result_Success, std::int32_t{2},
       "Application/sdk event payload mismatch: \ncapiPayloadId(1, 12)\nappPayloadId(1, 8)"},
      {"OnBothInt", kInt32, kInt32, 3.5f, kyxAvatar2Result_Success, std::int32_t{3}, nullptr},
      {"OnThroughInt", kInt32, dyno::SystemTypeId{dyno::TypeID::Double, dyno::SystemId::Dyno}, 1.5f,
       kyxAvatar2Result_Success, 1.0, nullptr},
      {"OnCodeOnly", std::nullopt, kInt32, 1.0f, kyxAvatar2Result_TypeMismatch, {},
       "Attempting to send runtime payload event without dynamic type for appPayloadId(0, 0)"},
      {"OnHostOnly", kFloat, std::nullopt, 1.0f, kyxAvatar2Result_Unknown, {},
       "Failed to create runtime payload with the provided ids, eventName (OnHostOnly) and capiPayloadType(float)."},
      {"OnNobody", std::nullopt, std::nullopt, 1.0f, kyxAvatar2Result_Unknown, {},
       "Failed to create runtime payload with the provided ids, eventName (OnNobody) and capiPayloadType(float)."},
  };
  for (const Case& c : cases) {
    // Asking for the id by name works before anyone has defined or declared the event, which is
    // how OnNobody gets an id to send with.
    const events::EventId id = events::getEventRegistry()->getEventId(c.name);
    if (c.defined) defineForHost(c.name, *c.defined);
    if (c.declared) declare(c.name, *c.declared);
    const auto event = eventFromHostBytes({id, {12, 1}}, floatView(c.sent));
    // This has to stop the test on a mismatch, because the checks below read the event.
    ASSERT_EQ(event ? kyxAvatar2Result_Success : event.error(), c.result) << c.name;
    if (c.message != nullptr) {
      EXPECT_TRUE(log.contains(c.message)) << c.name;
    }
    if (!event) continue;
    EXPECT_EQ(event->id, id);
    // Dereferencing declared relies on each row that expects success having a declared type.
    EXPECT_EQ(event->payloadTypeId, *c.declared) << c.name;
    // The extra parentheses keep the commas between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((holdsEqual<float, std::int32_t, double>(event->payload, c.expected))) << c.name;
  }
}

TEST_F(HostEventsTest, ValuesAreCreatedFromTheHostsDefinitionFirst) {
  // The two sides disagree on purpose: the runtime declares kExperimental and the host defines
  // kFloat. The float is accepted and the vector refused, although the vector has the declared
  // type.
  const events::EventId both = declare("OnBoth", kExperimental);
  defineForHost("OnBoth", kFloat);
  const auto number = eventWithValue(both, kFloat, 1.0f);
  ASSERT_TRUE(number);
  EXPECT_EQ(number->payloadTypeId, kFloat);
  const auto vector = eventWithValue(both, kExperimental, glm::vec3(1, 2, 3));
  ASSERT_FALSE(vector);
  EXPECT_EQ(vector.error(), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(log.contains("Attempted to create an event for 'OnBoth' with incorrect payloadId " +
                           std::to_string(events::payloadNumber(kExperimental))));
  EXPECT_TRUE(log.contains("Failed to create an event object with eventName (OnBoth) and payloadId (65535)."));

  // With no host definition the declared type is the one that counts, so the same kExperimental id
  // is accepted here.
  const events::EventId text = declare("OnText", kExperimental);
  const auto held = eventWithValue(text, kExperimental, std::string("hello"));
  ASSERT_TRUE(held);
  EXPECT_EQ(std::any_cast<std::string>(held->payload), "hello");

  // This id is issued but has neither a definition nor a declaration. It fails with the same code
  // as an unissued id, so the log line is what separates the two.
  const events::EventId unregistered = events::getEventRegistry()->getEventId("OnUnregistered");
  EXPECT_EQ(eventWithValue(unregistered, kFloat, 1.0f).error(), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(log.contains("Event not registered."));
  EXPECT_EQ(eventWithValue(kUnissuedId, kFloat, 1.0f).error(), kyxAvatar2Result_BadParameter);
  EXPECT_TRUE(log.contains("Failed to create an event with the provided id."));
}

TEST_F(HostEventsTest, EventsWithoutPayloadNeedTheRuntimesDeclaration) {
  // The declared float does not force a payload on the event: it is built with the void type and
  // an empty value.
  const events::EventId declared = declare("OnDeclared", kFloat);
  const auto event = eventWithoutPayload(declared);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->payloadTypeId, events::kVoidPayload);
  EXPECT_FALSE(event->payload.has_value());

  // A host definition does not stand in for the runtime's declaration, so this known id gives
  // Unsupported where an unissued one gives BadParameter.
  const events::EventId hostOnly = defineForHost("OnHostDefined", kFloat);
  EXPECT_EQ(eventWithoutPayload(hostOnly).error(), kyxAvatar2Result_Unsupported);
  EXPECT_TRUE(log.contains(
      "Failed to create an event object with the provided ids, eventName (OnHostDefined) - any payload)."));
  EXPECT_EQ(eventWithoutPayload(kUnissuedId).error(), kyxAvatar2Result_BadParameter);
}

}  // namespace
