/*
 * Checks that EventDelivery, which keeps shared sinks under numbered owners, stays correct when
 * its handlers change it during a delivery. The tests subscribe counting sinks, dispatch an event
 * and read the counters to see who was reached. The optional step of a sink runs inside the
 * delivery, and that is where owners are removed, the delivery is dropped or another event is
 * sent.
 */
#include "core/events/event_delivery.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "running_events.h"

namespace {

using events::EventDelivery;

class EventDeliveryTest : public RunningEvents {
 protected:
  // The members below are initialised in their declared order, so id has its value before event is
  // built from it.
  EventDeliveryTest() : id(declare("OnPoke", events::kVoidPayload)), event(id) {}

  // A sink that counts its deliveries under the name, then runs the step.
  std::shared_ptr<events::EventSink> sink(int& count, std::function<void()> step = {}) {
    // The counter is captured by reference and must outlive the sink. The step is copied and runs
    // after the count has gone up.
    return std::make_shared<events::EventFunctionSink>([&count, step](const events::Event&) {
      ++count;
      if (step) step();
      return true;
    });
  }

  std::shared_ptr<EventDelivery> delivery = std::make_shared<EventDelivery>();
  const events::EventId id;
  const events::Event event;
};

TEST_F(EventDeliveryTest, OwnersRecordEveryPairAndReleaseThemTogether) {
  int first = 0, second = 0;
  const auto shared = sink(first);
  EXPECT_TRUE(delivery->subscribe(id, shared, 1));
  EXPECT_FALSE(delivery->subscribe(id, shared, 1));  // recorded twice, delivered once
  EXPECT_TRUE(delivery->subscribe(id, sink(second), 2));
  EXPECT_TRUE(delivery->dispatch(event));
  EXPECT_EQ(first, 1);

  // One call releases all that owner 1 recorded, the repeated pair included, so the second call
  // finds nothing and logs it. Owner 2 keeps receiving.
  EXPECT_TRUE(delivery->unsubscribeAll(1));
  EXPECT_FALSE(delivery->unsubscribeAll(1));
  EXPECT_TRUE(log.contains("Stopping monitoring events for an owner that isn't monitoring any events."));
  EXPECT_TRUE(delivery->dispatch(event));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_FALSE(delivery->dispatch(events::Event()));
  EXPECT_EQ(second, 2);
}

TEST_F(EventDeliveryTest, AHandlerMayUnsubscribeItsOwnOwnerWhileDelivering) {
  int self = 0, later = 0;
  EXPECT_TRUE(delivery->subscribe(id, sink(self, [&] { delivery->unsubscribeAll(1); }), 1));
  EXPECT_TRUE(delivery->subscribe(id, sink(later), 1));
  EXPECT_TRUE(delivery->dispatch(event));
  EXPECT_FALSE(delivery->dispatch(event));  // nobody is left
  EXPECT_EQ(self, 1);
  EXPECT_EQ(later, 0);  // released before its turn
}

// As when a host callback destroys its entity: the delivery outlives its owner until it returns.
TEST_F(EventDeliveryTest, AHandlerMayCloseAndDropTheDeliveryItRunsIn) {
  int self = 0, other = 0;
  std::weak_ptr<EventDelivery> watched = delivery;
  EXPECT_TRUE(delivery->subscribe(id, sink(self, [&] {
                                    // Closing is what keeps the second sink from being called. The
                                    // reset then drops the fixture's own reference.
                                    delivery->close();
                                    delivery.reset();
                                  }),
                                  1));
  EXPECT_TRUE(watched.lock()->subscribe(id, sink(other), 2));
  // The temporary from lock() holds the delivery until this statement ends, so the object survives
  // the reset inside the handler and is gone by the last check.
  EXPECT_TRUE(watched.lock()->dispatch(event));
  EXPECT_EQ(self, 1);
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(watched.expired());
}

TEST_F(EventDeliveryTest, NestedDeliveriesReachTheSubscribersAtOnce) {
  int outer = 0, inner = 0;
  const events::EventId innerId = declare("OnInner", events::kVoidPayload);
  EXPECT_TRUE(delivery->subscribe(id, sink(outer, [&] { delivery->dispatch(events::Event(innerId)); }), 1));
  // The inner handler sees outer already at 1, which shows that it runs within the outer handler
  // and isn't queued.
  EXPECT_TRUE(delivery->subscribe(innerId, sink(inner, [&] { EXPECT_EQ(outer, 1); }), 1));
  EXPECT_TRUE(delivery->dispatch(event));
  EXPECT_EQ(inner, 1);
}

}  // namespace
