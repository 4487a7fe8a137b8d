#include "sdk/entity/ComponentSlot.h"

#include <mutex>
#include <unordered_map>

#include "memory/allocator.h"

namespace entity {

std::size_t componentSlotOf(std::type_index type) {
  static std::mutex lock;
  static std::unordered_map<std::type_index, std::size_t> slots;
  const std::lock_guard guard(lock);
  const auto found = slots.find(type);
  if (found != slots.end()) return found->second;
  // The table lives as long as the process.
  const mem::UntrackedScope untracked;
  const std::size_t slot = slots.size();
  slots.emplace(type, slot);
  return slot;
}

}  // namespace entity
