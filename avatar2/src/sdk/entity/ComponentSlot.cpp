#include "sdk/entity/ComponentSlot.h"

#include <mutex>
#include <unordered_map>

#include "memory/allocator.h"

namespace entity {

namespace {

// Built when the library is loaded, not on first use: so it is destroyed after every
// static the system's start-up makes, and an entity still alive when the library is
// unloaded (or the process ends) finds its components' slots while it goes.
std::mutex lock;
std::unordered_map<std::type_index, std::size_t> slots;

}  // namespace

std::size_t componentSlotOf(std::type_index type) {
  const std::lock_guard guard(lock);
  const auto found = slots.find(type);
  if (found != slots.end()) return found->second;
  // The table lives as long as the library.
  const mem::UntrackedScope untracked;
  const std::size_t slot = slots.size();
  slots.emplace(type, slot);
  return slot;
}

}  // namespace entity
