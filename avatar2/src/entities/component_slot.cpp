#include "entities/component_slot.h"

#include <mutex>
#include <unordered_map>

#include "core/memory/allocator.h"
#include "platform/no_destructor.h"

namespace entities {

namespace {

// Never destroyed, and filled from the default heap: the slots are the same for every
// start-up, and an entity still alive while the process ends finds its components.
std::mutex lock;
platform::NoDestructor<std::unordered_map<std::type_index, std::size_t>> slots;

}  // namespace

std::size_t componentSlotOf(std::type_index type) {
  const std::lock_guard guard(lock);
  const auto found = slots->find(type);
  if (found != slots->end()) return found->second;
  // The table lives as long as the library.
  const mem::UntrackedScope untracked;
  const std::size_t slot = slots->size();
  slots->emplace(type, slot);
  return slot;
}

}  // namespace entities
