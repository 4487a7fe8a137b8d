/*
 * Answers name lookups for an entity's animation assets. Clips and masks go through animation
 * tables keyed by the hierarchy's name and version, while rig graphs, reproportion items and
 * procedural joints are read straight from the collections and need no hierarchy. The order in
 * which collections were added sets the priority, so whoever fills the resolver through
 * addCollection and setHierarchy decides which of two equal names is found.
 */
#include "animation/service/avatar_asset_resolver.h"

#include <algorithm>

#include "animation/hierarchy.h"
#include "animation/hierarchy_mask.h"
#include "animation/tagged_clip.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "animation/service/animation.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"

namespace animation {
namespace {

// The first item with exactly this name decides: if it fails the cast, the result is null and
// later items are not tried.
template <typename ItemType>
std::shared_ptr<ItemType> findNamed(const std::vector<std::shared_ptr<const asset::ItemCollection>>& collections,
                                    std::string_view name) {
  for (const auto& collection : collections) {
    for (const auto& item : collection->getItemsOfType<ItemType>()) {
      if (item && item->name() == name) return std::dynamic_pointer_cast<ItemType>(item);
    }
  }
  return nullptr;
}

}  // namespace

template <typename Lookup>
auto AvatarAssetResolver::searchTables(Lookup lookup) const -> decltype(lookup(std::declval<const IAnimTable&>())) {
  // The lookups passed in dereference hierarchy_ without a test of their own, so this check must
  // come before any of them runs.
  if (!hierarchy_) return nullptr;
  for (const auto& collection : collections_) {
    if (const AnimTable* table = animation_.findAnimTable(collection->assetId())) {
      if (auto found = lookup(*table)) return found;
    }
  }
  // Shared tables come last, the registry before the default table, so an entity's own clip hides
  // a shared one of the same name.
  for (const IAnimTable* table : {static_cast<const IAnimTable*>(animation_.getAnimTableRegistry()),
                                  static_cast<const IAnimTable*>(animation_.getDefaultAnimTable())}) {
    if (table == nullptr) continue;
    if (auto found = lookup(*table)) return found;
  }
  return nullptr;
}

std::shared_ptr<const Clip> AvatarAssetResolver::findClip(const std::string& name) const {
  auto found = searchTables([&](const IAnimTable& t) { return t.getClip(hierarchy_->name, hierarchy_->version, name); });
  if (!found) {
    // The hierarchy can be null here, since the search then finds nothing; the log falls back to
    // an empty name.
    KYX_LOG_AS(logger::Level::Warn, "AvatarAssetResolver", "Missing animation '%s' on hierarchy %s", name.c_str(),
            hierarchy_ ? hierarchy_->name.c_str() : "");
  }
  return found;
}

std::shared_ptr<TaggedClip> AvatarAssetResolver::tryFindTaggedClip(const std::string& name) const {
  return searchTables(
      [&](const IAnimTable& t) { return t.getTaggedClip(hierarchy_->name, hierarchy_->version, name); });
}

// The same search as tryFindTaggedClip plus a warning, so callers that expect a clip to be absent
// at times should use that one.
std::shared_ptr<TaggedClip> AvatarAssetResolver::findTaggedClip(const std::string& name) const {
  auto found = tryFindTaggedClip(name);
  if (!found) {
    KYX_LOG_AS(logger::Level::Warn, "AvatarAssetResolver", "Missing tagged clip '%s' on hierarchy %s", name.c_str(),
            hierarchy_ ? hierarchy_->name.c_str() : "");
  }
  return found;
}

std::shared_ptr<PoseMask> AvatarAssetResolver::findMask(const std::string& name) const {
  auto found = searchTables([&](const IAnimTable& t) { return t.getMask(hierarchy_->name, hierarchy_->version, name); });
  if (found) return found->mask;
  if (!hierarchy_ || collections_.empty()) {
    KYX_LOG_AS(logger::Level::Warn, "AvatarAssetResolver", "Failed to create a new mask for %s", name.c_str());
    return nullptr;
  }
  std::shared_ptr<HierarchyMask> built = animation_.getMask(hierarchy_, name);
  if (!built) return nullptr;
  // Keeps the built mask where the next search looks first. If the first collection has no table,
  // the mask is still returned, but the next call has to ask the service again.
  if (AnimTable* table = animation_.findAnimTable(collections_.front()->assetId())) table->registerMask(built);
  return built->mask;
}

// The first collection with any such item decides, and only its front item is looked at.
const asset::ProceduralJointsItem* AvatarAssetResolver::getProceduralJoints() const {
  for (const auto& collection : collections_) {
    const auto& items = collection->getItemsOfType<asset::ProceduralJointsItem>();
    if (!items.empty()) return dynamic_cast<const asset::ProceduralJointsItem*>(items.front().get());
  }
  return nullptr;
}

std::shared_ptr<const avatar::behavior::BehaviorDef> AvatarAssetResolver::findRigGraph(std::string_view name) const {
  auto item = findNamed<asset::RigGraphItem>(collections_, name);
  return item ? item->definition() : nullptr;
}

std::shared_ptr<asset::ReproportionItem> AvatarAssetResolver::findReproportion(std::string_view name) const {
  return findNamed<asset::ReproportionItem>(collections_, name);
}

void AvatarAssetResolver::clear() {
  hierarchy_.reset();
  collections_.clear();
}

// Duplicates are told by pointer, so a copy with equal content is a separate entry. A hierarchy
// already present is kept: adding a collection with hierarchy H1 and then one with H2 leaves H1,
// and a collection without one leaves the place open for the next.
void AvatarAssetResolver::addCollection(std::shared_ptr<const asset::ItemCollection> collection) {
  if (!collection || std::ranges::find(collections_, collection) != collections_.end()) return;
  if (!hierarchy_) {
    const auto& hierarchies = collection->getItemsOfType<asset::ModelAnimationHierarchy>();
    if (!hierarchies.empty()) {
      if (auto* item = dynamic_cast<const asset::ModelAnimationHierarchy*>(hierarchies.front().get()))
        hierarchy_ = item->hierarchy();
    }
  }
  collections_.push_back(std::move(collection));
}

}  // namespace animation
