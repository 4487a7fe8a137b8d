#pragma once

#include <any>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/dyno/ids.h"
#include "core/events/event.h"
#include "core/events/event_broadcaster.h"
#include "core/events/event_registry.h"
#include "core/names/string_table.h"

namespace events {

// The latest payload of each payload-carrying event an entity received, by event id,
// each entry with its payload type. An entry that a sink is bound to announces every
// new value as a change event of the same id (the store shares the event system's
// string table) on the store's own broadcaster. Entries are never removed.
class DynamicStore {
 public:
  explicit DynamicStore(std::shared_ptr<StringTable> names);

  // Stores a copy of value: a new entry takes any value and type; an existing one
  // refuses a value of another run-time type than the one it holds (an empty value
  // counts as a type of its own) and another payload type. Announces the accepted
  // value; false when refused.
  bool set(::events::EventId id, dyno::SystemTypeId payloadType, const std::any& value);
  // Binds the sink to the entry's change event; false for an id without entry, for a
  // type other than the one the change event was bound with (logged), and for a sink
  // bound already.
  bool subscribe(::events::EventId id, dyno::SystemTypeId payloadType, ::events::EventSink* sink);

  // The stored value; null for an id without entry.
  const std::any* find(::events::EventId id) const;
  // Under the store's mutex: calls back with the stored value when it is exactly a T;
  // false, without calling, otherwise.
  template <typename T, typename Callback>
  bool getValue(::events::EventId id, Callback&& callback) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::any* value = find(id);
    const T* held = value != nullptr ? std::any_cast<T>(value) : nullptr;
    if (held == nullptr) return false;
    callback(*held);
    return true;
  }

 private:
  struct Entry {
    std::any value;
    ::events::EventId changeEventId = 0;
    dyno::SystemTypeId payloadTypeId;
  };

  void announce(const Entry& entry);

  std::unordered_map<::events::EventId, Entry, ::events::EventIdHash> entries_;
  std::shared_ptr<StringTable> names_;
  ::events::EventRegistry registry_;
  ::events::EventBroadcaster broadcaster_;
  mutable std::mutex mutex_;  // guards lookups
};

}  // namespace events
