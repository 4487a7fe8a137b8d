/*
 * Remembers the latest payload for each event id and passes new ones on to bound sinks. An entry
 * has to be created by set before subscribe can bind to it. From then on its nonzero change event
 * id makes set announce each value it accepts.
 */
#include "core/events/dynamic_store.h"

#include <string_view>
#include <utility>

#include "logger/logger.h"

namespace events {

// Members are initialised in declaration order, names_ before registry_, so the pointer is copied
// before it is moved from.
DynamicStore::DynamicStore(std::shared_ptr<StringTable> names) : names_(names), registry_(std::move(names)) {}

bool DynamicStore::set(::events::EventId id, dyno::SystemTypeId payloadType, const std::any& value) {
  auto [it, inserted] = entries_.try_emplace(id, Entry{value, 0, payloadType});
  Entry& entry = it->second;
  if (!inserted) {
    if (entry.value.has_value() && entry.value.type() != value.type()) return false;
    if (!(entry.payloadTypeId == payloadType)) return false;
    entry.value = value;
  }
  if (entry.changeEventId != 0) announce(entry);
  return true;
}

void DynamicStore::announce(const Entry& entry) {
  ::events::Event change = registry_.newEvent(entry.changeEventId);
  // Receivers have to recognise the payload by the type held in the std::any, as the id tells them
  // nothing.
  change.payloadTypeId = ::events::kInvalidPayload;
  change.payload = entry.value;
  (void)broadcaster_.handle(change);
}

bool DynamicStore::subscribe(::events::EventId id, dyno::SystemTypeId payloadType, ::events::EventSink* sink) {
  const auto it = entries_.find(id);
  if (it == entries_.end()) return false;
  Entry& entry = it->second;
  if (entry.changeEventId == 0) {
    entry.changeEventId = registry_.getEventId(registry_.nameOf(id));
    registry_.registerEvent(entry.changeEventId, payloadType);
  } else if (!(entry.payloadTypeId == payloadType)) {
    const std::string_view name = registry_.nameOf(id);
    KYX_LOG(logger::Level::Error, "Payload type mismatch for event %.*s", static_cast<int>(name.size()), name.data());
    return false;
  }
  return broadcaster_.subscribe(entry.changeEventId, sink);
}

// The pointer survives growth of the map, because unordered_map does not move its elements when
// rehashing, and it shows whatever a later set stores.
const std::any* DynamicStore::find(::events::EventId id) const {
  const auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second.value;
}

}  // namespace events
