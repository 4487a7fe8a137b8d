#pragma once

#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

#include "entities/component.h"

namespace asset {
class ItemCollection;
class ModelAnimationHierarchy;
}  // namespace asset
namespace avatar::streaming {
class IStreaming;
}

namespace animation {

class Animation;
class AnimTableRegistry;
class AvatarAssetResolver;
class IAssetResolver;

// The entity's animation assets: the animation package (as the legacy and the
// runtime-rig resolvers read it) and the behaviour package, and the three resolvers
// made from them.
class AssetsComponent : public entities::Component {
 public:
  AssetsComponent(avatar::Entity& entity, avatar::streaming::IStreaming& streaming);
  ~AssetsComponent() override;

  // Sorts a loaded collection into its slot; collections that matter to nobody here
  // are ignored.
  void onCollectionLoaded(std::shared_ptr<asset::ItemCollection> collection, kyxAvatar2RequestId request) override;

  // Each refreshes its resolver first; empty while its slots were never filled.
  const std::shared_ptr<IAssetResolver>& getLegacyAssetResolver();
  const std::shared_ptr<IAssetResolver>& getRtRigAssetResolver();
  const std::shared_ptr<IAssetResolver>& getBehaviorAssetResolver();

  const std::shared_ptr<const asset::ModelAnimationHierarchy>& hierarchyItem() const { return hierarchyItem_; }
  const std::shared_ptr<const asset::ModelAnimationHierarchy>& originalHierarchyItem() const {
    return originalHierarchyItem_;
  }
  const std::shared_ptr<const asset::ItemCollection>& legacyCollection() const { return legacyCollection_; }
  const std::shared_ptr<const asset::ItemCollection>& rtRigCollection() const { return rtRigCollection_; }
  const std::shared_ptr<const asset::ItemCollection>& behaviorCollection() const { return behaviorCollection_; }

 private:
  void addAnimationPackage(const std::shared_ptr<asset::ItemCollection>& package);
  void updateMatching(std::shared_ptr<const asset::ItemCollection>& slot, const asset::ItemCollection& incoming,
                      std::type_index type);
  // Drops the tables of the collections this component made that no slot holds any more.
  void pruneDerived();
  // The service's tables; only called where the service is there.
  AnimTableRegistry& tables() const;
  void onAssetsChanged();
  void notifyRtRigAssetsIfComplete();
  const std::shared_ptr<const asset::ItemCollection>& animationCollection() const;
  void refreshLegacyAssetResolver();
  void refreshRtRigAssetResolver();
  void refreshBehaviorAssetResolver();
  AvatarAssetResolver& resolverIn(std::shared_ptr<IAssetResolver>& slot, const char* name);

  std::shared_ptr<const asset::ModelAnimationHierarchy> hierarchyItem_;
  std::shared_ptr<const asset::ModelAnimationHierarchy> originalHierarchyItem_;
  std::shared_ptr<const asset::ItemCollection> legacyCollection_;
  std::shared_ptr<const asset::ItemCollection> rtRigCollection_;
  std::shared_ptr<const asset::ItemCollection> lastAnimationPackage_;
  std::shared_ptr<const asset::ItemCollection> behaviorCollection_;
  std::shared_ptr<IAssetResolver> legacyResolver_;
  std::shared_ptr<IAssetResolver> rtRigResolver_;
  std::shared_ptr<IAssetResolver> behaviorResolver_;
  avatar::streaming::IStreaming& streaming_;
  Animation* animation_;
  // Collections this component made (merged or updated copies), whose tables it owns.
  std::vector<std::shared_ptr<const asset::ItemCollection>> derived_;
};

}  // namespace animation
