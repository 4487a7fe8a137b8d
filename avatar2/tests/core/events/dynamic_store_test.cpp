/*
 * Checks the rules by which a store entry accepts values and reports them to sinks. The first set
 * creates an entry and fixes its payload type; the first non-empty value fixes the value type.
 * Sinks can bind only to an existing entry, and then receive accepted values as events.
 */
#include "core/events/dynamic_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "running_events.h"
#include "core/events/event_sink.h"

namespace {

class DynamicStoreTest : public RunningEvents {
 protected:
  // Uses the event system while the fixture is being constructed, so the base class must have it
  // running by then, before SetUp.
  DynamicStoreTest() : store(events::getSharedStringTable()), id(events::getEventRegistry()->getEventId("OnMood")) {}

  events::DynamicStore store;
  const events::EventId id;
  std::vector<events::Event> changes;
  events::EventFunctionSink sink{[this](const events::Event& event) {
    changes.push_back(event);
    return true;
  }};
};

TEST_F(DynamicStoreTest, EntriesKeepTheirFirstValueTypeAndPayloadType) {
  struct Step {
    const char* what;
    dyno::SystemTypeId type;
    std::any value;
    bool accepted;
  };
  // The rows run in order against one entry, so each depends on those before. 3.0 is refused for
  // being a double, not a float.
  const Step steps[] = {
      {"first value", kFloat, 1.0f, true},
      {"same types", kFloat, 2.0f, true},
      {"another value type", kFloat, 3.0, false},
      {"another payload type", kInt32, 4.0f, false},
      {"no value", kFloat, std::any(), false},
  };
  for (const Step& step : steps) EXPECT_EQ(store.set(id, step.type, step.value), step.accepted) << step.what;
  EXPECT_EQ(std::any_cast<float>(*store.find(id)), 2.0f);
  EXPECT_EQ(store.find(id + 1), nullptr);
}

TEST_F(DynamicStoreTest, AnEntryDeclaredEmptyTakesAValueOfAnyType) {
  EXPECT_TRUE(store.set(id, kExperimental, std::any()));
  EXPECT_TRUE(store.set(id, kExperimental, std::any()));
  EXPECT_TRUE(store.set(id, kExperimental, std::string("happy")));
  // Once a value is in, the entry cannot go back to empty.
  EXPECT_FALSE(store.set(id, kExperimental, std::any()));
  EXPECT_EQ(std::any_cast<std::string>(*store.find(id)), "happy");
}

TEST_F(DynamicStoreTest, BoundSinksSeeEveryAcceptedValueAsAChangeEvent) {
  EXPECT_FALSE(store.subscribe(id, kFloat, &sink));  // no entry yet
  ASSERT_TRUE(store.set(id, kFloat, std::any()));
  EXPECT_TRUE(store.subscribe(id, kFloat, &sink));
  EXPECT_FALSE(store.subscribe(id, kFloat, &sink));
  EXPECT_FALSE(store.subscribe(id, kInt32, &sink));
  EXPECT_TRUE(log.contains("Payload type mismatch for event OnMood"));

  EXPECT_TRUE(store.set(id, kFloat, 0.5f));
  // The literal 1 is an int, so it is refused and no event reaches the sink.
  EXPECT_FALSE(store.set(id, kFloat, 1));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].id, id);  // the store shares the event system's names
  // The change event does not carry the entry's payload type; the receiver must know what to cast
  // to.
  EXPECT_EQ(changes[0].payloadTypeId, events::kInvalidPayload);
  EXPECT_EQ(std::any_cast<float>(changes[0].payload), 0.5f);
}

}  // namespace
