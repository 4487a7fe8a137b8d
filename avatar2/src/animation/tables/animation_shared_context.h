#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "animation/tables/anim_table.h"
#include "core/events/deferred_event_queue.h"
#include "core/events/event_registry.h"
#include "core/names/string_table.h"

namespace animation {

// What the animation service shares between its parts: its own string table, an
// event registry over it, the queue of deliveries held back until the next update and
// the service-wide table of animation assets.
class AnimationSharedContext {
 public:
  AnimationSharedContext();

  // The name's id, added when absent; 0 for the empty name.
  std::uint64_t getStringId(std::string_view name) { return stringTable_->getId(name); }
  // The id when the table issued it, else 0.
  std::uint64_t isValidStringId(std::uint64_t id) const { return stringTable_->isValidId(id); }
  const std::shared_ptr<StringTable>& stringTable() const { return stringTable_; }
  ::events::EventRegistry& eventRegistry() { return eventRegistry_; }
  ::events::DeferredEventQueue& deferredEvents() { return deferredEvents_; }
  // Delivers everything queued so far, and what those deliveries queue; the service
  // calls it first in every update, before it steps any entity.
  void dispatchDeferredEvents() { deferredEvents_.dispatchPending(); }
  AnimTable& animTable() { return animTable_; }

 private:
  std::shared_ptr<StringTable> stringTable_;
  ::events::EventRegistry eventRegistry_;
  ::events::DeferredEventQueue deferredEvents_;
  AnimTable animTable_;
};

}  // namespace animation
