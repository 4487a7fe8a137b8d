#pragma once

#include <functional>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "core/events/event.h"

namespace events {

class EventBroadcaster;

class IEventHandler {
 public:
  virtual bool handle(const Event& event) = 0;
  virtual ~IEventHandler() = default;
};

// A receiver that remembers every broadcaster and event it joined, and leaves them all
// when it goes.
class EventSink : public IEventHandler {
 public:
  EventSink() = default;
  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;
  ~EventSink() override;

  bool handle(const Event&) override { return false; }

  // Bookkeeping that only broadcasters call, each after it really added or removed the
  // sink; a removal the sink has no record of is fatal.
  void onSubscribed(EventBroadcaster* broadcaster, EventId id);
  void onUnsubscribed(EventBroadcaster* broadcaster, EventId id);
  void onSubscribedToAll(EventBroadcaster* broadcaster);
  void onUnsubscribedFromAll(EventBroadcaster* broadcaster);

 private:
  std::mutex mutex_;
  std::unordered_map<EventBroadcaster*, std::unordered_set<EventId, EventIdHash>> joinedEvents_;
  std::unordered_set<EventBroadcaster*> joinedAll_;
};

// Calls a function with the whole event.
class EventFunctionSink : public EventSink {
 public:
  explicit EventFunctionSink(std::function<bool(const Event&)> function);
  bool handle(const Event& event) override { return function_(event); }

 private:
  std::function<bool(const Event&)> function_;
};

// The same shape; the host's event entry points convert the event's dyno payload in it.
class EventDynamicPayloadFunctionSink : public EventSink {
 public:
  explicit EventDynamicPayloadFunctionSink(std::function<bool(const Event&)> function);
  bool handle(const Event& event) override { return function_(event); }

 private:
  std::function<bool(const Event&)> function_;
};

}  // namespace events
