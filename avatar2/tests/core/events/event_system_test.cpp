/*
 * Checks the process-wide event services between a start and a shutdown. Names are registered
 * through EventSystem or by declarations on first use, sends go to the main broadcaster, and a
 * separate experimental broadcaster has sinks that are held for their owners. The fixture starts
 * the system before each test and shuts it down afterwards. Some tests shut it down themselves,
 * which works because a repeated shutdown does no harm. The last test subscribes and sends from
 * several threads at once.
 */
#include "core/events/event_system.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.h"
#include "core/events/event_declaration.h"

namespace {

constexpr auto kText = events::cppPayloadTypeId(events::CppPayloadType::LogMessage);
constexpr auto kVector = events::cppPayloadTypeId(events::CppPayloadType::Vector3);

class EventSystemTest : public ::testing::Test {
 protected:
  // The log member is built before this body runs and destroyed after the destructor's body, so
  // start-up and shutdown both happen while lines are being captured.
  EventSystemTest() { events::initializeEventSystem(); }
  ~EventSystemTest() override { events::shutdownEventSystem(); }
  LogCapture log;
};

TEST_F(EventSystemTest, RegistersNamesOnceWithOnePayloadType) {
  const events::EventId id = events::EventSystem::registerEvent("OnThing", kText);
  ASSERT_NE(id, 0u);
  // A repeated registration returns the existing id, so independent callers can register the same
  // event. Only another payload type gives 0, and the first type stays registered.
  EXPECT_EQ(events::EventSystem::registerEvent("OnThing", kText), id);
  EXPECT_EQ(events::EventSystem::registerEvent("OnThing", kVector), 0u);
  EXPECT_TRUE(log.contains("Attempted to reregister eventId (OnThing)"));
  EXPECT_TRUE(log.contains("registerEvent called with incompatible payloadId (" +
                           std::to_string(events::payloadNumber(kVector)) + "), while (" +
                           std::to_string(events::payloadNumber(kText)) + ") is already registered"));
  EXPECT_EQ(events::getEventRegistry()->getPayloadTypeId(id), kText);
  EXPECT_EQ(events::getSharedStringTable().get(), events::getStringTable());
  EXPECT_EQ(events::getSecondQueue(), nullptr);
  EXPECT_EQ(events::eventName(id), "OnThing");
}

TEST_F(EventSystemTest, DeclarationsRegisterOnFirstUseAfterAStart) {
  events::shutdownEventSystem();
  // The second call finds the system already down and must do nothing.
  events::shutdownEventSystem();
  events::EventDeclaration declaration("OnLate", events::kVoidPayload);
  // The declaration was created while the system is down. Sending tries to register it, fails and
  // answers false.
  EXPECT_FALSE(declaration.sendEmpty());
  EXPECT_TRUE(log.contains("registerEvent is called while the event system is not initialized"));
  EXPECT_TRUE(log.contains("Failed to register 'OnLate'"));
  EXPECT_EQ(declaration.eventId(), 0u);

  events::initializeEventSystem();
  // The earlier failure isn't remembered: the next request for the id after a start registers the
  // event.
  EXPECT_NE(declaration.eventId(), 0u);
  EXPECT_TRUE(events::getEventRegistry()->isRegistered(declaration.id()));
}

TEST_F(EventSystemTest, SendsReachTheMainBroadcastersSubscribers) {
  events::EventDeclaration plain("OnPlain", events::kVoidPayload);
  events::EventDeclaration texted("OnText", kText);
  std::vector<std::string> seen;
  auto subscription = texted.subscribeFunction<std::string>(
      [&](events::EventId, const std::string& text) { seen.push_back(text); });
  // The subscription is switched on here and off by unsubscribe below. Its function refers to
  // seen, so it mustn't be called after that vector is gone.
  subscription.subscribe();
  events::EventFunctionSink plainSink([&](const events::Event& event) {
    seen.push_back(event.payloadTypeId == events::kVoidPayload ? "plain" : "?");
    return true;
  });
  ASSERT_TRUE(events::subscribe(plain.eventId(), &plainSink));

  EXPECT_TRUE(plain.sendEmpty());
  EXPECT_TRUE(texted.sendWithPayload(std::string("hi")));
  EXPECT_FALSE(events::sendEvent(events::Event()));
  subscription.unsubscribe();
  // With no subscriber left the answer is false, although the event itself is valid.
  EXPECT_FALSE(texted.sendWithPayload(std::string("unheard")));
  EXPECT_EQ(seen, (std::vector<std::string>{"plain", "hi"}));
  EXPECT_TRUE(events::unsubscribe(plain.id(), &plainSink));
}

TEST_F(EventSystemTest, ExperimentalSubscriptionsAreHeldPerOwnerAndEvent) {
  // The address of this variable, together with the event id, identifies the subscription.
  const int owner = 0;
  const events::EventId id = events::EventSystem::registerEvent("OnHost", events::kVoidPayload);
  std::vector<events::EventId> seen;
  auto sink = std::make_shared<events::EventFunctionSink>([&](const events::Event& event) {
    seen.push_back(event.id);
    return true;
  });
  std::weak_ptr<events::EventFunctionSink> watch = sink;
  EXPECT_FALSE(events::unsubscribeExperimental(id, &owner));
  // The pointer is moved in, so the event system holds the only reference and watch shows exactly
  // when it lets go.
  EXPECT_TRUE(events::subscribeExperimental(id, &owner, std::move(sink)));
  EXPECT_TRUE(events::getExperimentalBroadcaster()->handle(events::newEvent(id)));
  EXPECT_EQ(seen, std::vector<events::EventId>{id});
  EXPECT_FALSE(watch.expired());

  EXPECT_TRUE(events::unsubscribeExperimental(id, &owner));
  // Unsubscribing drops the last reference, so the sink is destroyed at once and not kept until
  // shutdown.
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(events::unsubscribeExperimental(id, &owner));
}

TEST_F(EventSystemTest, ShutdownReleasesExperimentalSinksAndLeavesSubscribersIntact) {
  const int owner = 0;
  const events::EventId id = events::EventSystem::registerEvent("OnHost", events::kVoidPayload);
  auto sink = std::make_shared<events::EventFunctionSink>([](const events::Event&) { return true; });
  std::weak_ptr<events::EventFunctionSink> watch = sink;
  events::subscribeExperimental(id, &owner, std::move(sink));
  // This sink belongs to the test and outlives the event system. Shutdown has to detach it from
  // both kinds of subscription, or its destructor would reach a broadcaster that no longer exists.
  events::EventFunctionSink survivor([](const events::Event&) { return true; });
  events::subscribe(id, &survivor);
  events::getMainBroadcaster()->subscribeToAll(&survivor);
  events::shutdownEventSystem();
  EXPECT_TRUE(watch.expired());
  EXPECT_FALSE(events::isEventSystemInitialized());
  // The getter returns null once the system is down, so code that may run after shutdown has to
  // check it.
  EXPECT_EQ(events::getMainBroadcaster(), nullptr);
}

// Subscribing, sending and unsubscribing from several threads at once.
TEST_F(EventSystemTest, CrossThreadSendsAndSubscriptionsStayConsistent) {
  events::EventDeclaration declaration("OnBusy", events::kVoidPayload);
  // Registering before the threads start means they all share one settled id and don't race to
  // create it.
  ASSERT_TRUE(declaration.ensureRegistered());
  // The counter is atomic because the handler runs on whichever thread sends, possibly on several
  // at once.
  std::atomic<int> received{0};
  events::EventFunctionSink steady([&](const events::Event&) {
    ++received;
    return true;
  });
  events::subscribe(declaration.id(), &steady);
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        // This short-lived sink may also receive events sent by the other threads. It counts
        // nothing, so that doesn't affect the total.
        events::EventFunctionSink passing([](const events::Event&) { return false; });
        events::subscribe(declaration.id(), &passing);
        declaration.send(declaration.newEvent());
        // Leaving first: a sink being destroyed must not be in another thread's delivery.
        events::unsubscribe(declaration.id(), &passing);
      }
    });
  for (auto& thread : threads) thread.join();
  // Three threads send 200 events each, and steady must receive each of them once: 3 * 200 = 600.
  // A lost or doubled delivery would change the number.
  EXPECT_EQ(received.load(), 600);
  events::unsubscribe(declaration.id(), &steady);
  // With steady removed as well, a remaining subscriber would mean that one of the short-lived
  // sinks was left behind.
  EXPECT_FALSE(events::getMainBroadcaster()->hasSubscribers(declaration.id()));
}

}  // namespace
