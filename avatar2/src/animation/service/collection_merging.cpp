/*
 * Builds changed copies of item collections instead of editing the target. Both operations collect
 * the items concerned, copy the target, put the items into the copy and register its table last.
 * Merging compares whole names and only adds; updating compares file names and only replaces.
 */
#include "animation/service/collection_merging.h"

#include <string>
#include <vector>

#include "animation/tables/anim_table_registry.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"

namespace animation {
namespace {

// The source's items of the type that the target has no item of the same name for.
asset::ItemList missingByName(const asset::ItemCollection& target, const asset::ItemCollection& source,
                              std::type_index type) {
  asset::ItemList missing;
  const auto sourceContainer = source.findContainer(type);
  if (!sourceContainer) return missing;
  const auto targetContainer = target.findContainer(type);
  // Whole names are compared, so "a/arm" and "b/arm" are different items here, unlike in
  // updateMatchingItems. If the target has no container of the type, every non-null source item
  // counts as missing.
  for (const auto& item : sourceContainer->items) {
    if (!item) continue;
    bool present = false;
    if (targetContainer) {
      for (const auto& existing : targetContainer->items) present = present || (existing && existing->name() == item->name());
    }
    if (!present) missing.push_back(item);
  }
  return missing;
}

std::shared_ptr<asset::ItemCollection> copyOf(const asset::ItemCollection& target, asset::IAssetIdSource* idSource,
                                              std::string_view name) {
  auto copy = std::make_shared<asset::ItemCollection>(idSource, name);
  *copy = target;
  return copy;
}

// Makes the container first, so the type has one even when the list is empty.
void addAll(asset::ItemCollection& collection, const asset::ItemList& items, std::type_index type) {
  collection.getOrCreateContainer(type);
  for (const auto& item : items) collection.addItem(item, type);
}

}  // namespace

// For "rigs\arm/main.graph" the last separator is the slash at index 8, so the result starts at 9:
// "main.graph". A name ending in a separator gives an empty view. The view points into the
// caller's text, which must outlive it.
std::string_view itemFileName(std::string_view name) {
  const std::size_t separator = name.find_last_of("/\\");
  return separator == std::string_view::npos ? name : name.substr(separator + 1);
}

std::shared_ptr<const asset::ItemCollection> mergeRigItems(const std::shared_ptr<const asset::ItemCollection>& target,
                                                           const asset::ItemCollection& source,
                                                           AnimTableRegistry& tables) {
  const asset::ItemList rigGraphs = missingByName(*target, source, typeid(asset::RigGraphItem));
  const asset::ItemList encodings = missingByName(*target, source, typeid(asset::SkeletonEncodingItem));
  // Handing back the same pointer is how callers learn that no copy was made.
  if (rigGraphs.empty() && encodings.empty()) return target;
  auto merged = copyOf(*target, target->idSource(), "Copy of " + target->name());
  addAll(*merged, rigGraphs, typeid(asset::RigGraphItem));
  addAll(*merged, encodings, typeid(asset::SkeletonEncodingItem));
  // Comes after the items are in, so the registry is given the finished copy. Whoever keeps the
  // copy must report its removal later, as AssetsComponent does through derived_.
  tables.onCollectionAdded(*merged);
  return merged;
}

std::shared_ptr<const asset::ItemCollection> updateMatchingItems(const asset::ItemCollection& target,
                                                                 const asset::ItemCollection& incoming,
                                                                 std::type_index type, std::int32_t entityId,
                                                                 AnimTableRegistry& tables) {
  auto updated = copyOf(target, incoming.idSource(), target.name());
  const auto incomingContainer = incoming.findContainer(type);
  const asset::ItemList incomingItems = incomingContainer ? incomingContainer->items : asset::ItemList{};
  const auto ownContainer = updated->findContainer(type);
  // The list is copied out before the type is emptied below; addAll puts it back with the
  // replacements in place.
  asset::ItemList items = ownContainer ? ownContainer->items : asset::ItemList{};
  updated->removeItemsOfType(type);

  bool matched = false;
  for (auto& item : items) {
    if (!item) continue;
    const std::string_view ownName = itemFileName(item->name());
    // The loop does not stop at a match, so of several incoming items with the same file name the
    // last one wins. Own items without a match stay as they are, and incoming items without a
    // partner are not added.
    for (const auto& candidate : incomingItems) {
      if (!candidate || itemFileName(candidate->name()) != ownName) continue;
      item = candidate;
      matched = true;
      KYX_LOG_AS(logger::Level::Warn, "CollectionMerging",
          "Updated %s item on entity %d", candidate->name().c_str(), entityId);
    }
  }
  // Returns before the table is registered, so the discarded copy leaves nothing behind in the
  // registry.
  if (!matched) {
    KYX_LOG_AS(logger::Level::Warn, "CollectionMerging", "Didn't find matching items on entity %d", entityId);
    return nullptr;
  }
  addAll(*updated, items, type);
  tables.onCollectionAdded(*updated);
  return updated;
}

}  // namespace animation
