#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "sdk/events/event.h"

namespace events {

class EventBroadcaster;

class IEventHandler {
 public:
  virtual bool handle(const Event& event) = 0;
  virtual ~IEventHandler() = default;
};

// A receiver that remembers every broadcaster it joined, and leaves them all when it goes.
class EventSink : public IEventHandler {
 public:
  EventSink() = default;
  EventSink(const EventSink&) = delete;
  EventSink& operator=(const EventSink&) = delete;
  ~EventSink() override;

  bool handle(const Event&) override { return false; }

  // Told by the broadcasters; id 0 stands for "every event".
  void joined(EventBroadcaster* broadcaster, EventId id);
  void left(EventBroadcaster* broadcaster, EventId id);

 private:
  std::mutex mutex_;
  std::vector<std::pair<EventBroadcaster*, EventId>> memberships_;
};

// Calls a function with the event's id.
class EventFunctionSink : public EventSink {
 public:
  explicit EventFunctionSink(std::function<bool(EventId)> function);
  bool handle(const Event& event) override { return function_(event.id); }

 private:
  std::function<bool(EventId)> function_;
};

// Calls a function with the whole event.
class EventDynamicPayloadFunctionSink : public EventSink {
 public:
  explicit EventDynamicPayloadFunctionSink(std::function<bool(const Event&)> function);
  bool handle(const Event& event) override { return function_(event); }

 private:
  std::function<bool(const Event&)> function_;
};

}  // namespace events
