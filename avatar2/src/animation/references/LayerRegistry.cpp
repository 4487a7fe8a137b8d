/*
 * Shares ownership of animation references under two keys, their id and their address, so an entry
 * in either map keeps the reference alive.
 */
#include "animation/references/LayerRegistry.h"

namespace animation {
namespace {

template <class Map, class Key>
animation_internal::ExternalRefBase* lookup(const Map& map, const Key& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : found->second.get();
}

}  // namespace

void LayerRegistry::addLayer(const std::shared_ptr<animation_internal::ExternalRefBase>& reference) {
  if (!reference) return;
  byId_.try_emplace(reference->id(), reference);
  byAddress_.try_emplace(reference.get(), reference);
}

animation_internal::ExternalRefBase* LayerRegistry::findById(std::uint32_t id) const { return lookup(byId_, id); }

animation_internal::ExternalRefBase* LayerRegistry::findLayer(const void* handle) const {
  return lookup(byAddress_, handle);
}

void LayerRegistry::removeLayer(const void* handle) {
  const auto found = byAddress_.find(handle);
  if (found == byAddress_.end()) return;
  const auto byId = byId_.find(found->second->id());
  // Two references may carry the same id: if A and then B come with id 7, byId_ keeps A, and
  // removing B must leave A's entry alone.
  if (byId != byId_.end() && byId->second == found->second) byId_.erase(byId);
  byAddress_.erase(found);
}

}  // namespace animation
