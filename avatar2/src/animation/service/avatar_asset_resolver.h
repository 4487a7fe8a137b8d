#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/asset_resolver.h"

namespace asset {
class ItemCollection;
}

namespace animation {

class IAnimation;
class IAnimTable;

// Finds an entity's animation assets in its collections, in their order, then in the
// animation service's shared tables. Table lookups are keyed by the resolver's
// hierarchy; a resolver without one finds nothing.
class AvatarAssetResolver final : public IAvatarAssetResolver {
 public:
  AvatarAssetResolver(std::string name, IAnimation& animation) : name_(std::move(name)), animation_(animation) {}

  std::shared_ptr<const Clip> findClip(const std::string& name) const override;
  std::shared_ptr<TaggedClip> findTaggedClip(const std::string& name) const override;
  std::shared_ptr<TaggedClip> tryFindTaggedClip(const std::string& name) const override;
  // A mask the tables lack is built from the service's mask definitions and kept in
  // the first collection's table.
  std::shared_ptr<PoseMask> findMask(const std::string& name) const override;
  std::shared_ptr<const Hierarchy> getHierarchy() const override { return hierarchy_; }
  const asset::ProceduralJointsItem* getProceduralJoints() const override;
  std::shared_ptr<const avatar::behavior::BehaviorDef> findRigGraph(std::string_view name) const override;
  std::shared_ptr<asset::ReproportionItem> findReproportion(std::string_view name) const override;

  // Drops the hierarchy and every collection.
  void clear();
  // Appends a collection not listed yet; the first one with a hierarchy gives the
  // hierarchy when there is none.
  void addCollection(std::shared_ptr<const asset::ItemCollection> collection);
  void setHierarchy(std::shared_ptr<const Hierarchy> hierarchy) { hierarchy_ = std::move(hierarchy); }

  const std::string& name() const { return name_; }
  const std::vector<std::shared_ptr<const asset::ItemCollection>>& collections() const { return collections_; }

 private:
  // The first answer of the collections' tables, else of the service-wide ones.
  template <typename Lookup>
  auto searchTables(Lookup lookup) const -> decltype(lookup(std::declval<const IAnimTable&>()));

  std::string name_;
  IAnimation& animation_;
  std::shared_ptr<const Hierarchy> hierarchy_;
  std::vector<std::shared_ptr<const asset::ItemCollection>> collections_;
};

}  // namespace animation
