/*
 * Turns an added item collection that has clips into a table and answers clip, mask and tagged
 * clip lookups across such tables. tables_ holds each table under its asset id, and searchOrder_
 * lists the ids to search. An id enters the search order only once its table exists and leaves
 * together with it. Tables start without masks; findTable gives the access needed to register
 * them.
 */
#include "animation/tables/anim_table_registry.h"

#include <algorithm>

#include "animation/tagged_clip.h"
#include "assets/animation_items.h"

namespace animation {
namespace {

template <typename ItemType>
void registerClips(const asset::ItemCollection& collection, AnimTable& table) {
  for (const auto& item : collection.getItemsOfType<ItemType>()) {
    // Items that fail the cast are skipped; a null clip is logged and refused by registerClip.
    if (auto* clipItem = dynamic_cast<const ItemType*>(item.get())) table.registerClip(clipItem->clip());
  }
}

}  // namespace

void AnimTableRegistry::onCollectionAdded(const asset::ItemCollection& collection) {
  const auto& taggedClips = collection.getItemsOfType<asset::AnimationTaggedClipItem>();
  if (collection.getItemsOfType<asset::ModelAnimationClip>().empty() &&
      collection.getItemsOfType<asset::ModelAnimationRtRigClip>().empty() && taggedClips.empty()) {
    return;
  }
  AnimTable table;
  // These clips go first and so win when a runtime-rig clip has the same key.
  registerClips<asset::ModelAnimationClip>(collection, table);
  registerClips<asset::ModelAnimationRtRigClip>(collection, table);
  for (const auto& item : taggedClips) {
    if (auto* tagged = dynamic_cast<const asset::AnimationTaggedClipItem*>(item.get()))
      table.registerTaggedClip(tagged->taggedClip());
  }
  const std::uint32_t id = collection.assetId();
  // An id that already has a table keeps the old one.
  tables_.try_emplace(id, std::move(table));
  // Only collections with a behavior item are searched by default; others wait for
  // addToSearchOrder.
  if (!collection.getItemsOfType<asset::BehaviorItem>().empty()) searchOrder_.push_back(id);
}

void AnimTableRegistry::onCollectionRemoved(const asset::ItemCollection& collection) {
  const std::uint32_t id = collection.assetId();
  if (tables_.erase(id) == 0) return;
  // Removes every listing, since addToSearchOrder may have added the id again.
  std::erase(searchOrder_, id);
}

AnimTable* AnimTableRegistry::findTable(std::uint32_t assetId) {
  auto found = tables_.find(assetId);
  // Adding other collections does not move the table: unordered_map keeps element addresses
  // through a rehash.
  return found == tables_.end() ? nullptr : &found->second;
}

void AnimTableRegistry::addToSearchOrder(std::uint32_t assetId) {
  if (tables_.contains(assetId)) searchOrder_.push_back(assetId);
}

template <typename Lookup>
auto AnimTableRegistry::searchTables(Lookup lookup) const -> decltype(lookup(std::declval<const AnimTable&>())) {
  for (std::uint32_t id : searchOrder_) {
    auto found = tables_.find(id);
    if (found == tables_.end()) continue;
    // The first hit wins: with the order 7, 3 and a matching clip in both tables, the one of 7 is
    // returned.
    if (auto result = lookup(found->second)) return result;
  }
  return nullptr;
}

std::shared_ptr<const Clip> AnimTableRegistry::getClip(const std::string& hierarchyName,
                                                       std::uint16_t hierarchyVersion,
                                                       const std::string& name) const {
  return searchTables([&](const AnimTable& t) { return t.getClip(hierarchyName, hierarchyVersion, name); });
}

std::shared_ptr<HierarchyMask> AnimTableRegistry::getMask(const std::string& hierarchyName,
                                                          std::uint16_t hierarchyVersion,
                                                          const std::string& name) const {
  return searchTables([&](const AnimTable& t) { return t.getMask(hierarchyName, hierarchyVersion, name); });
}

std::shared_ptr<TaggedClip> AnimTableRegistry::getTaggedClip(const std::string& hierarchyName,
                                                             std::uint16_t hierarchyVersion,
                                                             const std::string& name) const {
  return searchTables([&](const AnimTable& t) { return t.getTaggedClip(hierarchyName, hierarchyVersion, name); });
}

}  // namespace animation
