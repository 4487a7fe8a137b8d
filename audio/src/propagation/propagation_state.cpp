#include "propagation/propagation_state.h"

#include <new>

namespace kyxa {
namespace {

template <class State>
State* findOrCreate(std::vector<PropagationState::StateSlot<State>>& slots, std::uint64_t key) {
  for (auto& slot : slots) {
    if (slot.key == key) return slot.state.get();
  }
  try {
    slots.push_back({key, std::make_unique<State>()});
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return slots.back().state.get();
}

template <class State>
void dropStale(std::vector<PropagationState::StateSlot<State>>& slots, std::uint32_t stamp) {
  for (std::size_t i = 0; i < slots.size();) {
    if (slots[i].state->stamp < stamp) {
      slots[i] = std::move(slots.back());  // the last one takes the freed place
      slots.pop_back();
    } else {
      ++i;
    }
  }
}

}  // namespace

SourceState* PropagationState::sourceState(std::uint32_t id) {
  SourceState* state = findOrCreate(sources, id);
  if (state) state->id = id;
  return state;
}

ListenerState* PropagationState::listenerState(const void* listener) {
  return findOrCreate(listeners, std::uint64_t(reinterpret_cast<std::uintptr_t>(listener)));
}

void PropagationState::removeStaleStates() {
  dropStale(sources, updateStamp);
  dropStale(listeners, updateStamp);
}

}  // namespace kyxa
