/*
 * Exercises the broadcaster that passes an event first to the sinks subscribed to its id, then to
 * those subscribed to all events, and answers whether one of them handled it. Recorder sinks
 * append their name and the event id to a shared journal, so order, repeats and omissions can be
 * compared as plain text. Further tests destroy sinks or broadcasters in either order, and change
 * subscriptions from inside a handler, where a removed sink must not be called. The last test
 * covers sinks that call a typed function only when the event holds that type.
 */
#include "core/events/event_broadcaster.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <string>
#include <vector>

#include "log_capture.h"
#include "core/events/event_payload_sink.h"

namespace {

constexpr events::EventId kFirst = 11;
constexpr events::EventId kSecond = 12;

// A sink that records what reached it and runs an optional action inside its handler.
class Recorder : public events::EventSink {
 public:
  // The answer is what handle returns. It is false by default, so a broadcaster's true can be
  // traced to the sink that was given true.
  Recorder(std::vector<std::string>& journal, std::string name, bool answer = false)
      : journal_(journal), name_(std::move(name)), answer_(answer) {}
  bool handle(const events::Event& event) override {
    // The action may destroy this sink: nothing of it is touched afterwards.
    const std::function<void()> act = action;
    const bool answer = answer_;
    // The entry is written before the action runs, so events sent by the action appear after it in
    // the journal.
    journal_.push_back(name_ + ":" + std::to_string(event.id));
    if (act) act();
    return answer;
  }
  std::function<void()> action;

 private:
  std::vector<std::string>& journal_;
  std::string name_;
  bool answer_;
};

// Sinks are locals of the test bodies, so they are destroyed before these members, and the journal
// they refer to is still there.
class EventBroadcasterTest : public ::testing::Test {
 protected:
  std::vector<std::string> journal;
  events::EventBroadcaster broadcaster;
};

TEST_F(EventBroadcasterTest, DeliversInSubscriptionOrderThenToAllEventSubscribers) {
  Recorder a(journal, "a"), b(journal, "b", true), c(journal, "c");
  EXPECT_TRUE(broadcaster.subscribe(kFirst, &b));
  // A duplicate is refused, not stacked: b appears once in the journal below.
  EXPECT_FALSE(broadcaster.subscribe(kFirst, &b));
  EXPECT_TRUE(broadcaster.subscribe(kFirst, &a));
  EXPECT_TRUE(broadcaster.subscribeToAll(&c));
  EXPECT_FALSE(broadcaster.subscribeToAll(&c));
  // Subscriptions by id and to all events are separate, so a is called twice for kFirst, once in
  // each round.
  EXPECT_TRUE(broadcaster.subscribeToAll(&a));

  EXPECT_TRUE(broadcaster.handle(events::Event(kFirst)));
  EXPECT_EQ(journal, (std::vector<std::string>{"b:11", "a:11", "c:11", "a:11"}));
  journal.clear();
  // b is the only sink that answers true and it isn't subscribed to kSecond, so the result is
  // false although c and a both received the event.
  EXPECT_FALSE(broadcaster.handle(events::Event(kSecond)));
  EXPECT_EQ(journal, (std::vector<std::string>{"c:12", "a:12"}));
}

TEST_F(EventBroadcasterTest, UnsubscribingAnswersWhetherTheSinkWasThere) {
  Recorder a(journal, "a");
  EXPECT_FALSE(broadcaster.unsubscribe(kFirst, &a));
  EXPECT_FALSE(broadcaster.unsubscribeFromAll(&a));
  ASSERT_TRUE(broadcaster.subscribe(kFirst, &a));
  EXPECT_TRUE(broadcaster.unsubscribe(kFirst, &a));
  EXPECT_FALSE(broadcaster.hasSubscribers(kFirst));
  // With its last sink gone the event has no entry left, and removing the whole event then throws
  // instead of answering false.
  EXPECT_THROW(broadcaster.unsubscribeEvent(kFirst), std::out_of_range);
  broadcaster.handle(events::Event(kFirst));
  EXPECT_TRUE(journal.empty());
}

TEST_F(EventBroadcasterTest, DestroyedSinksLeaveEveryBroadcaster) {
  // One sink may be known to several broadcasters, and its destructor has to take it out of each
  // of them.
  events::EventBroadcaster other;
  {
    Recorder a(journal, "a");
    broadcaster.subscribe(kFirst, &a);
    broadcaster.subscribe(kSecond, &a);
    broadcaster.subscribeToAll(&a);
    other.subscribeToAll(&a);
  }
  EXPECT_FALSE(broadcaster.hasSubscribers(kFirst));
  EXPECT_FALSE(broadcaster.handle(events::Event(kFirst)));
  EXPECT_FALSE(other.handle(events::Event(kSecond)));
  EXPECT_TRUE(journal.empty());
}

TEST_F(EventBroadcasterTest, DestroyedBroadcasterReleasesAllItsSubscribers) {
  Recorder a(journal, "a"), b(journal, "b");
  {
    // Here the broadcaster goes first. It has to make its sinks forget it, or their destructors
    // would later call into a destroyed object.
    events::EventBroadcaster gone;
    gone.subscribe(kFirst, &a);
    gone.subscribeToAll(&b);
  }
  // Destroying the sinks must not reach the broadcaster again (the sanitizers see it).
  SUCCEED();
}

TEST_F(EventBroadcasterTest, UnsubscribeEverythingKeepsAllEventSubscribers) {
  Recorder a(journal, "a"), b(journal, "b"), all(journal, "all");
  broadcaster.subscribe(kFirst, &a);
  broadcaster.subscribe(kSecond, &b);
  broadcaster.subscribeToAll(&all);
  broadcaster.unsubscribeEverything();
  broadcaster.handle(events::Event(kFirst));
  EXPECT_EQ(journal, (std::vector<std::string>{"all:11"}));
  // The answer true shows that no old record of a is left that would make this a duplicate.
  EXPECT_TRUE(broadcaster.subscribe(kFirst, &a));
}

TEST_F(EventBroadcasterTest, ABroadcasterForwardsToAnother) {
  events::EventBroadcaster downstream;
  Recorder a(journal, "a", true);
  downstream.subscribe(kFirst, &a);
  // A broadcaster is itself a sink, so it can be chained. The true from a travels back through
  // both levels.
  broadcaster.subscribeToAll(&downstream);
  EXPECT_TRUE(broadcaster.handle(events::Event(kFirst)));
  EXPECT_EQ(journal, (std::vector<std::string>{"a:11"}));
  broadcaster.unsubscribeFromAll(&downstream);
}

// Changes made by a handler while the event is delivered.
struct ReentryCase {
  const char* name;
  // The first sink is passed by its owning pointer so that an action can destroy it while its
  // handler is running.
  std::function<void(events::EventBroadcaster&, std::unique_ptr<Recorder>& first, Recorder& second)> action;
  std::vector<std::string> firstDelivery;
  // The first list shows what a change does to the delivery under way, the second what remains of
  // it afterwards.
  std::vector<std::string> secondDelivery;
};

// GoogleTest finds this function by argument lookup and prints the name in its messages instead of
// raw bytes.
void PrintTo(const ReentryCase& c, std::ostream* out) { *out << c.name; }

class EventBroadcasterReentry : public EventBroadcasterTest, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(EventBroadcasterReentry, LeavesNoDanglingSubscription) {
  auto first = std::make_unique<Recorder>(journal, "first");
  Recorder second(journal, "second");
  Recorder all(journal, "all");
  broadcaster.subscribe(kFirst, first.get());
  broadcaster.subscribe(kFirst, &second);
  broadcaster.subscribeToAll(&all);
  // The action may run only once. Repeated in the second delivery, an unsubscribe that expects
  // true would find nothing and fail. The flag lives outside the sink, so it stays valid when the
  // action destroys it.
  bool acted = false;
  first->action = [&] {
    if (std::exchange(acted, true)) return;
    GetParam().action(broadcaster, first, second);
  };
  broadcaster.handle(events::Event(kFirst));
  EXPECT_EQ(journal, GetParam().firstDelivery);
  journal.clear();
  broadcaster.handle(events::Event(kFirst));
  EXPECT_EQ(journal, GetParam().secondDelivery);
}

// Removals act at once: a sink removed before its turn is skipped, while the others and the
// all-event subscribers are still served. An event sent from a handler is delivered completely
// before the outer delivery goes on, which puts "all:12" between "first:11" and "second:11".
INSTANTIATE_TEST_SUITE_P(
    Handlers, EventBroadcasterReentry,
    ::testing::Values(
        ReentryCase{"UnsubscribesTheNextSink",
                    [](auto& b, auto&, Recorder& second) { EXPECT_TRUE(b.unsubscribe(kFirst, &second)); },
                    {"first:11", "all:11"},
                    {"first:11", "all:11"}},
        ReentryCase{"UnsubscribesItself",
                    [](auto& b, auto& first, Recorder&) { EXPECT_TRUE(b.unsubscribe(kFirst, first.get())); },
                    {"first:11", "second:11", "all:11"},
                    {"second:11", "all:11"}},
        ReentryCase{"DestroysItself", [](auto&, auto& first, Recorder&) { first.reset(); },
                    {"first:11", "second:11", "all:11"},
                    {"second:11", "all:11"}},
        ReentryCase{"UnsubscribesTheWholeEvent", [](auto& b, auto&, Recorder&) { b.unsubscribeEvent(kFirst); },
                    {"first:11", "all:11"},
                    {"all:11"}},
        ReentryCase{"UnsubscribesEverything", [](auto& b, auto&, Recorder&) { b.unsubscribeEverything(); },
                    {"first:11", "all:11"},
                    {"all:11"}},
        ReentryCase{"ResubscribesTheRemovedSink",
                    [](auto& b, auto&, Recorder& second) {
                      // Removed and added again within one delivery, the sink counts as new: it
                      // misses the event under way and is called from the next one on.
                      b.unsubscribe(kFirst, &second);
                      EXPECT_TRUE(b.subscribe(kFirst, &second));
                    },
                    {"first:11", "all:11"},
                    {"first:11", "second:11", "all:11"}},
        ReentryCase{"SendsAnotherEvent", [](auto& b, auto&, Recorder&) { b.handle(events::Event(kSecond)); },
                    {"first:11", "all:12", "second:11", "all:11"},
                    {"first:11", "second:11", "all:11"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EventBroadcasterTest, AThrowingHandlerLeavesTheBroadcasterUsable) {
  Recorder thrower(journal, "thrower"), later(journal, "later");
  thrower.action = [&] {
    // The removal happens while a delivery is running and the exception cuts that delivery short,
    // yet it must still hold afterwards.
    broadcaster.unsubscribe(kFirst, &later);
    throw std::runtime_error("handler failed");
  };
  broadcaster.subscribe(kFirst, &thrower);
  broadcaster.subscribe(kFirst, &later);
  EXPECT_THROW(broadcaster.handle(events::Event(kFirst)), std::runtime_error);
  broadcaster.unsubscribe(kFirst, &thrower);
  // Both sinks are gone, later through the handler and thrower through the line above.
  EXPECT_FALSE(broadcaster.hasSubscribers(kFirst));

  // Another thread can take the mutex again.
  bool subscribed = false;
  // A different thread is needed, because a lock still held by this one might not stop this one.
  // If the throw had left the mutex locked, the test would hang in join.
  std::thread([&] { subscribed = broadcaster.subscribe(kSecond, &later); }).join();
  EXPECT_TRUE(subscribed);
}

TEST(EventPayloadSink, CallsWithAMatchingPayloadAndRefusesOthers) {
  LogCapture log;
  std::vector<std::string> seen;
  auto sink = events::makePayloadFunctionSink<std::string>(
      [&](events::EventId, const std::string& text) { seen.push_back(text); });
  EXPECT_TRUE(sink->handle(events::Event(kFirst, events::kInvalidPayload, std::string("text"))));
  // The payload id is the same in all these events, so the match depends on the type of the value
  // held: an int is refused where a string is expected, and so is an event with no value.
  EXPECT_FALSE(sink->handle(events::Event(kFirst, events::kInvalidPayload, 5)));
  EXPECT_FALSE(sink->handle(events::Event(kFirst)));
  EXPECT_EQ(seen, (std::vector<std::string>{"text"}));
  EXPECT_TRUE(log.contains("Unexpected payload type for eventId 11"));
  for (const LogCapture::Line& line : log.lines())
    EXPECT_EQ(line.level, logger::Level::Error) << "a refusal is an error-level line: " << line.text;

  // A function that returns bool decides the sink's answer: 1 > 1 gives false, 2 > 1 gives true.
  // The function above returns nothing, and there a matching call counts as handled.
  auto answering = events::makePayloadFunctionSink<int>([](events::EventId, const int& value) { return value > 1; });
  EXPECT_FALSE(answering->handle(events::Event(kFirst, events::kInvalidPayload, 1)));
  EXPECT_TRUE(answering->handle(events::Event(kFirst, events::kInvalidPayload, 2)));
}

}  // namespace
