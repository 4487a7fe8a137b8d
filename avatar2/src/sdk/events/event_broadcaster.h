#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "sdk/events/event_sink.h"

namespace events {

// Delivers events to its subscribers, synchronously on the sending thread. A
// subscriber may dispatch again from its handler.
class EventBroadcaster : public EventSink {
 public:
  EventBroadcaster() = default;
  ~EventBroadcaster() override;

  virtual bool dispatch(const Event& event);
  virtual bool subscribe(EventId id, EventSink* sink);
  virtual bool subscribeToAll(EventSink* sink);
  virtual bool unsubscribe(EventId id, EventSink* sink);
  virtual bool unsubscribeFromAll(EventSink* sink);
  virtual void clear();

  // How many times events of the id were dispatched.
  std::uint64_t dispatchCount(EventId id) const;

 private:
  std::set<EventSink*> allSubscribers_;
  std::map<EventId, std::vector<EventSink*>> subscribers_;
  mutable std::recursive_mutex mutex_;
  std::map<EventId, std::uint64_t> dispatched_;
};

}  // namespace events
