#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "animation/tables/anim_table.h"
#include "assets/item_collection_listener.h"

namespace animation {

// One table per collection that brings clips, runtime-rig clips or tagged clips, kept
// under the collection's asset id. Asked as a table itself, it searches the
// collections of its search order, first to last.
class AnimTableRegistry final : public asset::IItemCollectionListener, public IAnimTable {
 public:
  void onCollectionAdded(const asset::ItemCollection& collection) override;
  void onCollectionRemoved(const asset::ItemCollection& collection) override;
  void onItemAdded(const std::shared_ptr<asset::Item>&) override {}
  void onItemRemoved(const std::shared_ptr<asset::Item>&) override {}

  // Valid until the collection is removed; null for an id without a table.
  AnimTable* findTable(std::uint32_t assetId);
  // Ids without a table are ignored; an id may be listed more than once.
  void addToSearchOrder(std::uint32_t assetId);
  const std::vector<std::uint32_t>& searchOrder() const { return searchOrder_; }

  std::shared_ptr<const Clip> getClip(const std::string& hierarchyName, std::uint16_t hierarchyVersion,
                                      const std::string& name) const override;
  std::shared_ptr<HierarchyMask> getMask(const std::string& hierarchyName, std::uint16_t hierarchyVersion,
                                         const std::string& name) const override;
  std::shared_ptr<TaggedClip> getTaggedClip(const std::string& hierarchyName, std::uint16_t hierarchyVersion,
                                            const std::string& name) const override;

 private:
  template <typename Lookup>
  auto searchTables(Lookup lookup) const -> decltype(lookup(std::declval<const AnimTable&>()));

  std::unordered_map<std::uint32_t, AnimTable> tables_;
  std::vector<std::uint32_t> searchOrder_;
};

}  // namespace animation
