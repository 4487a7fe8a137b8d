/*
 * Tests the component that takes an entity's events and offers them to a value store, linked
 * behaviours and subscribers. A payload the store accepts counts as handled at once; an event
 * without payload, or with one the store refuses, counts only if a behaviour or subscriber says
 * so. Definitions declare event names and payload types for entities with behaviours, and a
 * payload reaches the behaviours only for a declared event. The second fixture checks that path
 * with two linked behaviours and sinks that record the ids they receive.
 */
#include "entities/events/event_component.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/dyno/domain.h"
#include "entity_fixture.h"
#include "assets/event_definitions_item.h"
#include "assets/item_collection.h"
#include "behavior/behavior.h"
#include "behavior/behavior_def_builder.h"
#include "behavior/dataflow_graph_def_builder.h"
#include "assets/animation_items.h"
#include "behavior/system/behavior_component.h"

namespace {

// The label must agree with the C++ value beside it in an Event: the tests read floats back with
// any_cast, which throws if the stored type differs.
constexpr dyno::SystemTypeId kFloat{dyno::TypeID::Float, dyno::SystemId::Dyno};
constexpr dyno::SystemTypeId kInt32{dyno::TypeID::Int32, dyno::SystemId::Dyno};

// Up before the entity module, down after it.
struct DynoDomain {
  DynoDomain() { dyno::Domain::initializeWithDefaults(); }
  ~DynoDomain() { dyno::Domain::shutdown(); }
};

// Bases are built in the order listed and destroyed in reverse, so DynoDomain must stay first to
// enclose EntityFixture.
class EventComponentTest : private DynoDomain, public EntityFixture {
 protected:
  static constexpr std::uint32_t kEvents = kyxAvatar2EntityFeature_Events;
  // Needed where definitions are to take effect; an entity with kEvents alone ignores them.
  static constexpr std::uint32_t kBehaviors =
      kyxAvatar2EntityFeature_Events | kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeatures_BehaviorSystem;

  EventComponentTest() : EntityFixture(false, true) {}

  entities::events::EventComponent& eventsOf(avatar::Entity& entity) {
    auto* component = entity.getComponent<entities::events::EventComponent>();
    EXPECT_NE(component, nullptr);
    return *component;
  }
  // Gives the id for a name without registering the event, so isRegistered() can still be false
  // for it.
  events::EventId idOf(const char* name) { return events::getEventRegistry()->getEventId(name); }
  // A subscriber answering handled, counting what reaches it.
  std::shared_ptr<events::EventSink> counter(int& count, bool handled = true) {
    return std::make_shared<events::EventFunctionSink>([&count, handled](const events::Event&) {
      ++count;
      return handled;
    });
  }
};

TEST_F(EventComponentTest, OnlyEntitiesWithTheEventsFeatureHaveOne) {
  EXPECT_EQ(create(0).getComponent<entities::events::EventComponent>(), nullptr);
  EXPECT_NE(create(kEvents).getComponent<entities::events::EventComponent>(), nullptr);
}

TEST_F(EventComponentTest, PayloadsAreStoredAndReportedHandledEvenWithoutSubscribers) {
  entities::events::EventComponent& component = eventsOf(create(kEvents));
  const events::EventId id = idOf("OnMood");
  // True without any subscriber, because the store takes the value. That value also fixes the
  // type: the int32 sent below is refused and 0.5 stays.
  EXPECT_TRUE(component.sendEvent(events::Event(id, kFloat, 0.5f)));
  EXPECT_EQ(std::any_cast<float>(*component.store().find(id)), 0.5f);

  // Another payload type is refused by the store and offered to the behaviours and
  // subscribers only, none of whom handles it here.
  EXPECT_FALSE(component.sendEvent(events::Event(id, kInt32, 3)));
  EXPECT_TRUE(log.contains("Failed to send event: OnMood"));
  EXPECT_EQ(std::any_cast<float>(*component.store().find(id)), 0.5f);
  int seen = 0;
  component.subscribe(id, counter(seen), 1);
  // The store still refuses an int32, but a subscriber now answers handled, and that alone makes
  // the result true.
  EXPECT_TRUE(component.sendEvent(events::Event(id, kInt32, 3)));
  EXPECT_EQ(seen, 1);
}

TEST_F(EventComponentTest, EventsWithoutPayloadCountAsHandledOnlyWhenASubscriberSaysSo) {
  entities::events::EventComponent& component = eventsOf(create(kEvents));
  const events::EventId id = idOf("OnWave");
  EXPECT_FALSE(component.sendEvent(events::Event(id)));
  int quiet = 0, loud = 0;
  component.subscribe(id, counter(quiet, false), 1);
  EXPECT_FALSE(component.sendEvent(events::Event(id)));
  component.subscribe(id, counter(loud), 2);
  EXPECT_TRUE(component.sendEvent(events::Event(id)));
  // `quiet` saw the two sends made after it subscribed, `loud` just the last. One handled answer
  // was enough, although `quiet` declined.
  EXPECT_EQ(quiet, 2);
  EXPECT_EQ(loud, 1);
  // A default-constructed event matches no subscription, so `quiet` stays at 2.
  EXPECT_FALSE(component.sendEvent(events::Event()));
  EXPECT_EQ(quiet, 2);
}

TEST_F(EventComponentTest, DefinitionsDeclareEventsForEntitiesWithBehaviours) {
  entities::events::EventComponent& plain = eventsOf(create(kEvents));
  plain.onEventDefinitions({{"OnIgnored", "float"}});
  EXPECT_FALSE(plain.stateMachineSink().hasTarget());
  EXPECT_FALSE(events::getEventRegistry()->isRegistered(idOf("OnIgnored")));

  entities::events::EventComponent& component = eventsOf(create(kBehaviors));
  // Covers three cases: void gets no slot in the store, float gets an empty slot until the first
  // send, and a type name that is not recognised falls back to the experimental payload, also with
  // a slot.
  component.onEventDefinitions({{"OnBlink", "void"}, {"OnGaze", "float"}, {"OnTune", "Mystery"}});
  EXPECT_TRUE(component.stateMachineSink().hasTarget());
  const events::EventRegistry& registry = *events::getEventRegistry();
  EXPECT_EQ(registry.getPayloadTypeId(idOf("OnBlink")), events::kVoidPayload);
  EXPECT_EQ(registry.getPayloadTypeId(idOf("OnGaze")), kFloat);
  EXPECT_EQ(registry.getPayloadTypeId(idOf("OnTune")), events::kExperimentalPayload);
  EXPECT_EQ(component.store().find(idOf("OnBlink")), nullptr);
  ASSERT_NE(component.store().find(idOf("OnGaze")), nullptr);
  EXPECT_FALSE(component.store().find(idOf("OnGaze"))->has_value());
  ASSERT_NE(component.store().find(idOf("OnTune")), nullptr);

  // A later item declaring the same event with another type keeps the first.
  component.onEventDefinitions({{"OnGaze", "int32"}});
  EXPECT_TRUE(log.contains("Payload type mismatch for event OnGaze"));
  EXPECT_TRUE(component.sendEvent(events::Event(idOf("OnGaze"), kFloat, 1.0f)));
}

TEST_F(EventComponentTest, ACollectionsFirstDefinitionsItemDeclaresItsEvents) {
  avatar::Entity& entity = create(kBehaviors);
  asset::AssetIdCounter ids;
  auto collection = std::make_shared<asset::ItemCollection>(&ids);
  collection->getOrCreateContainer(typeid(asset::EventDefinitionsItem));
  collection->addTypedItem(std::make_shared<asset::EventDefinitionsItem>(
      1, asset::EventDefinitionsItem::Definitions{{"OnFirst", "float"}}));
  collection->addTypedItem(std::make_shared<asset::EventDefinitionsItem>(
      2, asset::EventDefinitionsItem::Definitions{{"OnSecond", "float"}}));
  // Adding the collection triggers the declaration. Only the first of its two definitions items
  // takes effect, so OnSecond stays unregistered.
  entity.addLoadedCollection(collection, 0);
  const events::EventRegistry& registry = *events::getEventRegistry();
  EXPECT_TRUE(registry.isRegistered(idOf("OnFirst")));
  EXPECT_FALSE(registry.isRegistered(idOf("OnSecond")));
  EXPECT_NE(eventsOf(entity).store().find(idOf("OnFirst")), nullptr);
}

// Two behaviours linked to an entity whose events a definitions item declared, and a
// host subscriber; each records the events that reach it.
class BehaviorForwardingTest : public EventComponentTest {
 protected:
  void SetUp() override {
    avatar::Entity& entity = create(kBehaviors);
    behaviors = entity.getComponent<avatar::behavior::system::BehaviorComponent>();
    component = &eventsOf(entity);
    // The main behaviour and a second one that runs because it feeds the main one.
    behaviors->addBehavior(relay("kyxAvatar2/default_root"));
    behaviors->addBehavior(relay("feeder"));
    ASSERT_TRUE(behaviors->link("feeder:out", "kyxAvatar2/default_root:in"));
    int index = 0;
    // Which behaviour comes first is not assumed. ASSERT_LT leaves only the lambda, but does so
    // before the array of two is overrun; the check after the loop catches fewer than two.
    behaviors->linker().forEachBehavior([&](avatar::behavior::Behavior& behavior, bool) {
      ASSERT_LT(index, 2);
      linked[index++].behavior = &behavior;
    });
    ASSERT_EQ(index, 2);
    // Bound by reference, so the sink is stored in `linked`. subscribeToAll() gets a raw pointer,
    // and this shared_ptr keeps the sink alive.
    for (auto& [behavior, sink, seen] : linked) {
      sink = recorder(seen, false);
      behavior->subscribeToAll(sink.get());
    }
    component->onEventDefinitions({{"OnNod", "void"}, {"OnSmile", "float"}});
    host = recorder(hostSeen, false);
    // OnShrug is subscribed to but left out of the definitions, which makes it the undeclared
    // case.
    for (const char* name : {"OnNod", "OnSmile", "OnShrug"}) component->subscribe(idOf(name), host, 1);
  }
  // A behaviour with float input "in" and output "out".
  static std::shared_ptr<asset::BehaviorItem> relay(std::string_view name) {
    using namespace avatar::behavior;
    // The graph gets ports and no nodes; the link in SetUp refers to them by these names, and both
    // are float.
    auto graph = std::make_shared<DataflowGraphDefBuilder>(getStringId("main"), nullptr);
    graph->addGraphInput("in", dataTypeOf<float>, "");
    graph->addGraphOutput("out", dataTypeOf<float>);
    BehaviorDefBuilder builder;
    builder.addGraph(graph);
    return std::make_shared<asset::BehaviorItem>(builder.build(), 1, name);
  }
  // Records ids in order of arrival. SetUp passes false for handled, so the recorders do not
  // influence what sendEvent() returns.
  std::shared_ptr<events::EventSink> recorder(std::vector<events::EventId>& seen, bool handled) {
    return std::make_shared<events::EventFunctionSink>([&seen, handled](const events::Event& event) {
      seen.push_back(event.id);
      return handled;
    });
  }

  struct Linked {
    avatar::behavior::Behavior* behavior = nullptr;
    std::shared_ptr<events::EventSink> sink;
    std::vector<events::EventId> seen;
  } linked[2];
  avatar::behavior::system::BehaviorComponent* behaviors = nullptr;
  entities::events::EventComponent* component = nullptr;
  std::shared_ptr<events::EventSink> host;
  std::vector<events::EventId> hostSeen;
};

TEST_F(BehaviorForwardingTest, EventsWithoutPayloadReachEveryLinkedBehaviourThenTheHost) {
  behaviors->setEnabled(true);
  const events::EventId nod = idOf("OnNod");
  // False because all recorders decline, although both behaviours and the host get the event once
  // each.
  EXPECT_FALSE(component->sendEvent(events::Event(nod)));
  for (const Linked& each : linked) EXPECT_EQ(each.seen, std::vector<events::EventId>{nod});
  EXPECT_EQ(hostSeen, std::vector<events::EventId>{nod});

  // One behaviour handling it is enough.
  int handled = 0;
  auto answering = counter(handled);
  // Passed as a raw pointer, so `answering` has to stay in scope across the send.
  linked[1].behavior->subscribe(nod, answering.get());
  EXPECT_TRUE(component->sendEvent(events::Event(nod)));
  EXPECT_EQ(handled, 1);
}

TEST_F(BehaviorForwardingTest, DeclaredPayloadsReachTheBehavioursThroughTheStore) {
  behaviors->setEnabled(true);
  const events::EventId smile = idOf("OnSmile");
  const events::EventId undeclared = idOf("OnShrug");
  EXPECT_TRUE(component->sendEvent(events::Event(smile, kFloat, 0.25f)));
  // True because the store takes the value even without a definition. The host sees the event, the
  // behaviours do not.
  EXPECT_TRUE(component->sendEvent(events::Event(undeclared, kFloat, 1.0f)));
  for (const Linked& each : linked) EXPECT_EQ(each.seen, std::vector<events::EventId>{smile});
  EXPECT_EQ(hostSeen, (std::vector<events::EventId>{smile, undeclared}));
}

TEST_F(BehaviorForwardingTest, ADisabledBehaviourComponentStillStoresAndReachesTheHost) {
  behaviors->setEnabled(false);
  const events::EventId smile = idOf("OnSmile");
  // With the behaviours disabled, no payload to store and a host that declines, nothing counts as
  // handling.
  EXPECT_FALSE(component->sendEvent(events::Event(idOf("OnNod"))));
  EXPECT_TRUE(component->sendEvent(events::Event(smile, kFloat, 0.5f)));
  for (const Linked& each : linked) EXPECT_TRUE(each.seen.empty());
  EXPECT_EQ(hostSeen.size(), 2u);
  EXPECT_EQ(std::any_cast<float>(*component->store().find(smile)), 0.5f);
}

TEST_F(EventComponentTest, ASubscriberMayDestroyTheEntityItIsCalledFor) {
  avatar::Entity& entity = create(kEvents);
  entities::events::EventComponent& component = eventsOf(entity);
  const events::EventId id = idOf("OnGoodbye");
  int after = 0;
  // Destroys the entity while its component is still dispatching. Afterwards neither `entity` nor
  // `component` may be used, so the test reads only its own counter and the fixture's list.
  component.subscribe(id, std::make_shared<events::EventFunctionSink>([&](const events::Event&) {
                        entity.destroy();
                        return true;
                      }),
                      1);
  component.subscribe(id, counter(after), 2);
  // True is the first subscriber's answer; the second is not called once the entity is destroyed.
  EXPECT_TRUE(component.sendEvent(events::Event(id)));
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(liveEntities().empty());
}

}  // namespace
