#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "animation/layers/hand_layer.h"
#include "animation/layers/layer_registry.h"
#include "animation/shared_pose_pools.h"
#include "animation/tables/anim_table_registry.h"
#include "animation/tables/animation_shared_context.h"
#include "animation/tables/mask_registry.h"
#include "core/facet.h"
#include "core/updateable.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "loading/load_callbacks.h"
#include "animation/service/animation_asset_listeners.h"
#include "animation/service/animation_asset_registry.h"

namespace asset {
class Item;
class ItemCollection;
class AnimStatMachineDefItem;
}  // namespace asset
namespace loading {
class IAssetManager;
}
namespace avatar {
class Entity;
}
namespace asset::specification {
class IManifest;
}
namespace avatar::runtime_rig {
class IRtRigFacet;
}

namespace animation {

class Hierarchy;
class NoOpComponent;
class UpdateComponent;
struct HierarchyMask;

// The hand layer's default clip names, in a table of its own.
std::shared_ptr<const HandClipTable> makeDefaultHandClipTable();

// The animation service: what is loaded, the default packages, the tables and masks,
// and every animated entity's per-frame step.
class IAnimation {
 public:
  virtual ~IAnimation() = default;
  // Empty until the default package brings one.
  virtual std::shared_ptr<const Hierarchy> getDefaultHierarchy() const = 0;
  virtual std::shared_ptr<asset::ItemCollection> getDefaultAnimPackage() const = 0;
  virtual std::shared_ptr<asset::ItemCollection> getRtRigPackage() const = 0;
  // "anim_" packages not yet delivered; 0 while the manifest has not been read.
  virtual std::uint32_t getPendingAnimPackageCount() const = 0;
  virtual std::uint64_t getStringId(std::string_view name) = 0;
  virtual std::uint64_t isValidStringId(std::uint64_t id) const = 0;
  virtual AnimTable& getAnimTable() = 0;
  virtual AnimTable* findAnimTable(std::uint32_t assetId) = 0;
  virtual AnimTable* getDefaultAnimTable() = 0;
  virtual IAnimTable* getAnimTableRegistry() = 0;
  virtual std::shared_ptr<asset::AnimStatMachineDefItem> getMoodStateMachine() const = 0;
  // Each parses the buffer at once and registers the first asset of its kind, kept
  // alive by its collection; the id is 0 after a failure (BadParameter).
  virtual kyxAvatar2Result loadHierarchyFromMemory(const void* data, std::size_t size, std::uint32_t* assetId) = 0;
  virtual kyxAvatar2Result loadClipFromMemory(const void* data, std::size_t size, const char* options,
                                              std::uint32_t* assetId) = 0;
  virtual kyxAvatar2Result loadVersionedClipFromMemory(const void* data, std::size_t size, const char* options,
                                                    std::uint32_t* assetId) = 0;
  virtual kyxAvatar2Result loadAnimStateMachineFromMemory(const void* data, std::size_t size,
                                                          std::uint32_t* assetId) = 0;
  // NotFound, with the output unchanged, for an id that is not registered.
  virtual kyxAvatar2Result getAsset(std::uint32_t assetId, std::shared_ptr<asset::Item>& item) const = 0;
  // Loads the default packages, and the manifest's "anim_" packages, for the entity; its
  // default layers follow once every "anim_" package has arrived.
  virtual void attachDefaultPackages(avatar::Entity& entity) = 0;
  virtual kyxAvatar2Result registerMask(const char* name, const char* const* jointNames, std::int32_t jointCount,
                                        const char* const* floatNames, std::int32_t floatCount) = 0;
  virtual std::shared_ptr<HierarchyMask> getMask(const std::shared_ptr<const Hierarchy>& hierarchy,
                                                 const std::string& name) const = 0;
  // False for an entity made without the animation feature.
  virtual bool isAnimated(const avatar::Entity& entity) const = 0;
  virtual kyxAvatar2Result unloadAsset(std::uint32_t assetId) = 0;
  virtual LayerRegistry& getLayerRegistry() = 0;
};

}  // namespace animation

namespace animation {

// The animation service of a context (main thread only).
class Animation final : public IAnimation,
                        public avatar::Facet<IAnimation>,
                        public avatar::updateable::IUpdateable {
 public:
  Animation(avatar::runtime_rig::IRtRigFacet& rig, asset::specification::IManifest& manifest,
            loading::IAssetManager& assets);
  ~Animation() override;

  // Delivers the deferred events, then steps and evaluates every update component.
  avatar::updateable::UpdateResult update(float frameTime) override;

  std::shared_ptr<const Hierarchy> getDefaultHierarchy() const override { return defaultHierarchy_; }
  std::shared_ptr<asset::ItemCollection> getDefaultAnimPackage() const override { return defaultAnimPackage_; }
  std::shared_ptr<asset::ItemCollection> getRtRigPackage() const override { return rtRigPackage_; }
  std::uint32_t getPendingAnimPackageCount() const override { return pendingAnimPackages_.value_or(0); }
  // The manifest was read and every "anim_" package it names has arrived.
  bool pendingAnimPackagesDelivered() const { return pendingAnimPackages_ == 0u; }
  std::uint64_t getStringId(std::string_view name) override { return sharedContext_.getStringId(name); }
  std::uint64_t isValidStringId(std::uint64_t id) const override { return sharedContext_.isValidStringId(id); }
  AnimTable& getAnimTable() override { return sharedContext_.animTable(); }
  AnimTable* findAnimTable(std::uint32_t assetId) override { return animTables_->findTable(assetId); }
  AnimTable* getDefaultAnimTable() override;
  IAnimTable* getAnimTableRegistry() override { return animTables_.get(); }
  std::shared_ptr<asset::AnimStatMachineDefItem> getMoodStateMachine() const override;
  kyxAvatar2Result loadHierarchyFromMemory(const void* data, std::size_t size, std::uint32_t* assetId) override;
  kyxAvatar2Result loadClipFromMemory(const void* data, std::size_t size, const char* options,
                                      std::uint32_t* assetId) override;
  kyxAvatar2Result loadVersionedClipFromMemory(const void* data, std::size_t size, const char* options,
                                            std::uint32_t* assetId) override;
  kyxAvatar2Result loadAnimStateMachineFromMemory(const void* data, std::size_t size, std::uint32_t* assetId) override;
  kyxAvatar2Result getAsset(std::uint32_t assetId, std::shared_ptr<asset::Item>& item) const override {
    return assetRegistry_.getAsset(assetId, item);
  }
  void attachDefaultPackages(avatar::Entity& entity) override;
  kyxAvatar2Result registerMask(const char* name, const char* const* jointNames, std::int32_t jointCount,
                                const char* const* floatNames, std::int32_t floatCount) override;
  std::shared_ptr<HierarchyMask> getMask(const std::shared_ptr<const Hierarchy>& hierarchy,
                                         const std::string& name) const override {
    return masks_.getMask(hierarchy, name);
  }
  bool isAnimated(const avatar::Entity& entity) const override;
  kyxAvatar2Result unloadAsset(std::uint32_t assetId) override { return assetRegistry_.unloadAsset(assetId); }
  LayerRegistry& getLayerRegistry() override;
  // The default hand clip table the entities' hand layers share; made on first use.
  const std::shared_ptr<const HandClipTable>& defaultHandClipTable();

  // The entity components announce themselves.
  void addUpdateComponent(UpdateComponent* component) { updateComponents_.push_back(component); }
  void removeUpdateComponent(UpdateComponent* component);
  void addNoOpComponent(NoOpComponent* component) { noOpComponents_.insert(component); }
  void removeNoOpComponent(NoOpComponent* component) { noOpComponents_.erase(component); }

  // Package completions: the collection is empty when the load failed.
  void onRtRigPackageLoaded(std::string_view name, const std::shared_ptr<asset::ItemCollection>& collection);
  void onDefaultAnimPackageLoaded(std::string_view name, const std::shared_ptr<asset::ItemCollection>& collection);
  void onBehaviorPackageLoaded(std::string_view name, const std::shared_ptr<asset::ItemCollection>& collection);
  void onAnimPackageLoaded(std::string_view name, const std::shared_ptr<asset::ItemCollection>& collection);
  // Keeps the manifest's "anim_" packages, in manifest order, and starts their count.
  const std::vector<std::string>& acceptManifestPackages(const std::vector<std::string>& packageNames);
  // Once the manifest is read: counts its "anim_" packages and loads each.
  void onManifestLoaded(const std::vector<std::string>& packageNames);

  AnimationSharedContext& sharedContext() { return sharedContext_; }
  AnimTableRegistry& tableRegistry() { return *animTables_; }
  // The item listeners, in the order they are registered with the asset manager.
  std::vector<std::shared_ptr<asset::IItemCollectionListener>> listeners() const;

 private:
  // Parses under a made-up name of the format (buffer address, load number) and
  // registers the first item of the type.
  template <typename ItemType>
  kyxAvatar2Result loadFromMemory(const char* format, const void* data, std::size_t size, const char* options,
                                  std::uint32_t* assetId);
  // Asks the manifest for the default packages and for its package names.
  void requestDefaultPackages();
  using PackageCompletion = void (Animation::*)(std::string_view, const std::shared_ptr<asset::ItemCollection>&);
  // A completion that reports under the package's name and does nothing once the
  // service is gone.
  loading::LoadCallback completion(std::string name, PackageCompletion handler);

  std::shared_ptr<ClipListener> clipListener_;
  std::shared_ptr<RtRigClipListener> rtRigClipListener_;
  std::shared_ptr<HierListener> hierarchyListener_;
  std::shared_ptr<StateMachineListener> stateMachineListener_;
  // In the order the entities were made, which the frame walks.
  std::vector<UpdateComponent*> updateComponents_;
  std::unordered_set<NoOpComponent*> noOpComponents_;
  AnimationAssetRegistry assetRegistry_;
  std::shared_ptr<asset::ItemCollection> defaultAnimPackage_;
  std::shared_ptr<asset::ItemCollection> rtRigPackage_;
  std::shared_ptr<asset::ItemCollection> rigPackage_;
  std::shared_ptr<const Hierarchy> defaultHierarchy_;
  std::optional<std::uint32_t> pendingAnimPackages_;
  std::vector<std::shared_ptr<asset::ItemCollection>> keptPackages_;
  std::vector<std::string> animPackageNames_;
  std::unordered_set<UpdateComponent*> pendingUpdateComponents_;
  std::shared_ptr<AnimTableRegistry> animTables_;
  MaskRegistry masks_;
  avatar::runtime_rig::IRtRigFacet& rig_;
  asset::specification::IManifest& manifest_;
  loading::IAssetManager& assets_;
  AnimationSharedContext sharedContext_;
  std::atomic<std::uint32_t> memoryLoadCounter_{0};
  std::unique_ptr<LayerRegistry> layerRegistry_;
  // The temporary poses of the stacks the frame evaluates.
  SharedPosePools scratchPoses_;
  std::shared_ptr<const HandClipTable> defaultHandClips_;
  // Completions hold it weakly.
  std::shared_ptr<Animation*> self_ = std::make_shared<Animation*>(this);
};

}  // namespace animation
