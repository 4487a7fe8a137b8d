/*
 * Checks immediate and deferred delivery of events to handlers. Pushed events wait until
 * dispatchPending, which delivers them in order on the calling thread. The queue does not keep
 * handlers alive, so a delivery is dropped if its handler is gone by then.
 */
#include "core/events/deferred_event_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

class Collector : public events::IEventHandler {
 public:
  explicit Collector(std::vector<events::EventId>& seen) : seen_(seen) {}
  bool handle(const events::Event& event) override {
    seen_.push_back(event.id);
    // The id is recorded before the hook runs, so events the hook causes come later in the list.
    if (then) then(event);
    return true;
  }
  std::function<void(const events::Event&)> then;

 private:
  std::vector<events::EventId>& seen_;
};

class DeferredEventQueueTest : public ::testing::Test {
 protected:
  // Declared first because the handler keeps a reference to it: it is built before the handler and
  // destroyed after it.
  std::vector<events::EventId> seen;
  events::DeferredEventQueue queue;
  std::shared_ptr<Collector> handler = std::make_shared<Collector>(seen);
};

TEST_F(DeferredEventQueueTest, DispatchDeliversAtOnceAndRefusesTheEmptyEvent) {
  EXPECT_TRUE(queue.dispatch(*handler, events::Event(3)));
  EXPECT_FALSE(queue.dispatch(*handler, events::Event()));
  EXPECT_EQ(seen, (std::vector<events::EventId>{3}));
  EXPECT_TRUE(queue.empty());
}

TEST_F(DeferredEventQueueTest, DeliversInOrderAndDropsDeliveriesToGoneHandlers) {
  auto gone = std::make_shared<Collector>(seen);
  EXPECT_TRUE(queue.push(handler, events::Event(1)));
  EXPECT_TRUE(queue.push(gone, events::Event(2)));
  EXPECT_TRUE(queue.push(handler, events::Event(3)));
  EXPECT_FALSE(queue.push(handler, events::Event()));
  // An expired handler is refused at push, whereas one that dies afterwards is skipped at the
  // drain.
  EXPECT_FALSE(queue.push(std::weak_ptr<Collector>(), events::Event(4)));
  gone.reset();
  EXPECT_TRUE(seen.empty());
  queue.dispatchPending();
  EXPECT_EQ(seen, (std::vector<events::EventId>{1, 3}));
  EXPECT_TRUE(queue.empty());
}

TEST_F(DeferredEventQueueTest, WhatAHandlerPushesArrivesInTheSameDrain) {
  handler->then = [&](const events::Event& event) {
    // Pushing from inside a delivery must work; the chain ends at id 3.
    if (event.id < 3) queue.push(handler, events::Event(event.id + 1));
  };
  queue.push(handler, events::Event(1));
  queue.dispatchPending();
  EXPECT_EQ(seen, (std::vector<events::EventId>{1, 2, 3}));
}

TEST_F(DeferredEventQueueTest, PushesFromOtherThreadsAllArrive) {
  std::vector<std::thread> pushers;
  for (int t = 0; t < 4; ++t)
    pushers.emplace_back([&] {
      for (int i = 0; i < 100; ++i) queue.push(handler, events::Event(7));
    });
  // Joining first means all 4 times 100 pushes are queued before the drain, and only this thread
  // touches the list.
  for (auto& pusher : pushers) pusher.join();
  queue.dispatchPending();
  EXPECT_EQ(seen.size(), 400u);
}

}  // namespace
