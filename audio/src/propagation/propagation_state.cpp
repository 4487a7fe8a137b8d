/*
 * Finds, creates and drops the states that a scene keeps for its sources and listeners. A state
 * survives removeStaleStates only if its stamp has reached the update stamp, so those still in use
 * must be stamped before it runs.
 */
#include "propagation/propagation_state.h"

#include <new>

namespace kyxa {

SourceState* PropagationState::sourceState(std::uint32_t id) {
  if (SourceState* found = findSourceState(id)) return found;
  if (id == 0) return nullptr;
  try {
    // Built before the slot is inserted, so a failed allocation leaves no empty slot for
    // forEachSourceState to dereference.
    auto state = std::make_unique<SourceState>();
    std::unique_ptr<SourceState>* slot = sources.insert(id, id);
    if (!slot) return nullptr;
    state->id = id;
    *slot = std::move(state);
    return slot->get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

SourceState* PropagationState::findSourceState(std::uint32_t id) {
  std::unique_ptr<SourceState>* slot = sources.find(id);
  return slot ? slot->get() : nullptr;
}

ListenerState* PropagationState::listenerState(const void* listener) {
  // The address serves only as a key to compare and is not followed here.
  const auto key = std::uint64_t(reinterpret_cast<std::uintptr_t>(listener));
  for (ListenerSlot& slot : listeners) {
    if (slot.key == key) return slot.state.get();
  }
  try {
    listeners.push_back({key, std::make_unique<ListenerState>()});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return listeners.back().state.get();
}

void PropagationState::removeStaleStates() {
  sources.forEach([&](std::uint32_t id, std::unique_ptr<SourceState>& state) {
    if (state->stamp >= updateStamp) return;
    state.reset();
    sources.erase(id);
  });
  for (std::size_t i = 0; i < listeners.size();) {
    if (listeners[i].state->stamp < updateStamp) {
      // The index stays where it is, so the state moved into this place is checked on the next
      // pass.
      listeners[i] = std::move(listeners.back());  // the last one takes the freed place
      listeners.pop_back();
    } else {
      ++i;
    }
  }
}

}  // namespace kyxa
