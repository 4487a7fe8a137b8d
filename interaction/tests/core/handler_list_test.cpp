/*
 * Checks what happens when handlers are added, removed or destroyed while a list or signal is
 * calling them. Handlers record their calls in local variables, and the order or count of those
 * records shows who was called. The list hands out ids and walks a snapshot on each invoke, while
 * the signal ties a listener's life to a subscription handle. The tests change the set from inside
 * a running handler and then look at both that call and the next one.
 */
#include "core/handler_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/signal.h"

namespace {

using ::testing::ElementsAre;
using tacx::core::HandlerList;
using tacx::core::HandlerRegistration;
using tacx::core::Signal;
using tacx::core::SignalSubscriptionPtr;

TEST(HandlerList, IdsStartAtOneAndAreNeverReused) {
  HandlerList<> list;
  EXPECT_EQ(list.add([] {}), 1u);
  EXPECT_EQ(list.add([] {}), 2u);
  // Removing the newest id does not free it for the next add, so a stale id cannot remove a later
  // handler.
  list.remove(2);
  list.remove(99);  // unknown ids change nothing
  EXPECT_EQ(list.add([] {}), 3u);
  EXPECT_EQ(list.size(), 2u);
}

TEST(HandlerList, InvokesASnapshotInIdOrder) {
  HandlerList<int> list;
  std::vector<int> calls;
  std::uint32_t second = 0;
  list.add([&](int v) {
    calls.push_back(v * 10 + 1);
    list.remove(second);                                    // still called this time
    list.add([&](int w) { calls.push_back(w * 10 + 9); });  // not called this time
  });
  second = list.add([&](int v) { calls.push_back(v * 10 + 2); });
  list.invoke(1);
  EXPECT_THAT(calls, ElementsAre(11, 12));
  calls.clear();
  // The first handler adds another one on every invoke. Here it records 21 and the one added
  // during invoke(1) records 29, while the one added just now waits for the next invoke.
  list.invoke(2);
  EXPECT_THAT(calls, ElementsAre(21, 29));
}

TEST(HandlerList, NestedInvokesSeeTheHandlersPresentWhenTheyBegan) {
  HandlerList<int> list;
  std::vector<int> calls;
  std::uint32_t third = 0;
  list.add([&](int depth) {
    calls.push_back(depth * 10 + 1);
    if (depth == 0) {
      list.remove(third);  // gone for the nested invoke, still called by this one
      list.invoke(1);
    }
  });
  list.add([&](int depth) { calls.push_back(depth * 10 + 2); });
  third = list.add([&](int depth) { calls.push_back(depth * 10 + 3); });
  list.invoke(0);
  // The outer call records 1, the nested one runs to its end with 11 and 12, and then the outer
  // snapshot goes on with 2 and the removed 3.
  EXPECT_THAT(calls, ElementsAre(1, 11, 12, 2, 3));
  EXPECT_EQ(list.size(), 2u);
  calls.clear();
  list.invoke(5);
  EXPECT_THAT(calls, ElementsAre(51, 52));
}

TEST(HandlerList, AHandlerMayDestroyItsList) {
  auto list = std::make_unique<HandlerList<>>();
  int calls = 0;
  list->add([&] {
    ++calls;
    // The list dies while its own invoke is running, so invoke must not touch the list afterwards,
    // and the second handler is not called.
    list.reset();
  });
  list->add([&] { ++calls; });
  list->invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(list, nullptr);
}

TEST(HandlerList, RegistrationRemovesItsHandlerWhenReleased) {
  HandlerList<> list;
  {
    HandlerRegistration<> registration(&list, list.add([] {}));
    HandlerRegistration<> moved = std::move(registration);
    // Two registration objects exist here, but the moved-from one no longer owns the handler, so
    // the handler goes once, at the end of the scope.
    EXPECT_EQ(list.size(), 1u);
  }
  EXPECT_TRUE(list.empty());
}

TEST(Signal, ListenerReleasingItselfFinishesAndIsGone) {
  Signal<int> signal;
  int calls = 0;
  // Declared before the subscription because the listener captures it by reference and releases it
  // from inside its own call.
  SignalSubscriptionPtr self;
  self = signal.subscribe([&](int) {
    ++calls;
    self.reset();
  });
  signal.raise(1);
  signal.raise(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(signal.listenerCount(), 0u);
}

TEST(Signal, ChangesDuringARaiseTakeEffectAfterIt) {
  Signal<> signal;
  std::vector<char> calls;
  SignalSubscriptionPtr late, transient, victim;
  SignalSubscriptionPtr first = signal.subscribe([&] {
    calls.push_back('f');
    // The guard keeps a later raise from subscribing again, which would replace the handle and
    // drop the first late listener.
    if (!late) late = signal.subscribe([&] { calls.push_back('l'); });
    transient = signal.subscribe([&] { calls.push_back('t'); });
    transient.reset();  // subscribed and released in one raise: never called
    victim.reset();
  });
  victim = signal.subscribe([&] { calls.push_back('v'); });
  signal.raise();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 'l'), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 't'), 0);
  EXPECT_LE(std::count(calls.begin(), calls.end(), 'v'), 1);  // only if it ran before its release
  EXPECT_EQ(signal.listenerCount(), 2u);                        // first and late
  calls.clear();
  signal.raise();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), 'l'), 1);
}

TEST(Signal, ReleasingOutsideARaiseRemovesAtOnce) {
  Signal<> signal;
  auto subscription = signal.subscribe([] {});
  EXPECT_EQ(signal.listenerCount(), 1u);
  subscription.reset();
  EXPECT_EQ(signal.listenerCount(), 0u);
}

}  // namespace
