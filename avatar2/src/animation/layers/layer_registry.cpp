/*
 * Holds shared references under two keys, id and handle, so that adding or removing one has to
 * keep both maps in step.
 */
#include "animation/layers/layer_registry.h"

#include <atomic>

namespace animation {
namespace {

std::atomic<std::uint64_t> lastHandle{0};

template <class Map, class Key>
animation_internal::ExternalRefBase* lookup(const Map& map, const Key& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : found->second.get();
}

}  // namespace

std::uint64_t LayerRegistry::addLayer(const std::shared_ptr<animation_internal::ExternalRefBase>& reference) {
  if (!reference) return 0;
  // fetch_add returns the old count, so the first handle is 1 and 0 stays free to mean none.
  const std::uint64_t handle = lastHandle.fetch_add(1) + 1;
  byId_.try_emplace(reference->id(), reference);
  byHandle_.emplace(handle, reference);
  return handle;
}

animation_internal::ExternalRefBase* LayerRegistry::findById(std::uint32_t id) const { return lookup(byId_, id); }

animation_internal::ExternalRefBase* LayerRegistry::findLayer(std::uint64_t handle) const {
  return lookup(byHandle_, handle);
}

void LayerRegistry::removeLayer(std::uint64_t handle) {
  const auto found = byHandle_.find(handle);
  if (found == byHandle_.end()) return;
  const auto byId = byId_.find(found->second->id());
  // When two references share an id, the map holds the first; removing the second must leave that
  // entry alone.
  if (byId != byId_.end() && byId->second == found->second) byId_.erase(byId);
  byHandle_.erase(found);
}

}  // namespace animation
