/*
 * Requests the default rig or animation package, the behavior package and the manifest's animation
 * packages, and stores what the service needs as each one arrives. Every load reports back through
 * a completion that does nothing once the service is gone. Entities attached before the animation
 * packages are all in wait in a pending set, and the completion that brings the count to zero
 * creates their default layers.
 */
#include <string>
#include <string_view>
#include <vector>

#include "animation/hierarchy.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "rig/rt_rig_facet.h"
#include "animation/service/update_component.h"
#include "animation/service/animation.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "entities/entity.h"
#include "loading/specification/manifest.h"

// What the animation service takes from the default packages as they arrive.
namespace animation {
namespace {

// Matched at the start of the name only, so "anim_idle" is taken while "default_anim_package" is
// not, although it contains the same text.
constexpr std::string_view kAnimPackagePrefix = "anim_";
constexpr const char* kRtRigPackage = "default_rtrig_package";
constexpr const char* kDefaultAnimPackage = "default_anim_package";
constexpr const char* kBehaviorPackage = "default_behavior_package";

// The %.*s format takes its length as an int, and the views logged here need not be
// null-terminated.
int length(std::string_view name) { return static_cast<int>(name.size()); }

}  // namespace

// Wraps a member handler as a load callback. The weak pointer lets the callback outlive the
// service without keeping it alive. The name is stored in the callback because the handler
// receives only a view of it.
loading::LoadCallback Animation::completion(std::string name, PackageCompletion handler) {
  return [self = std::weak_ptr<Animation*>(self_), name = std::move(name), handler](
             std::string_view, std::shared_ptr<asset::ItemCollection> collection, const loading::LoadInfo&) {
    if (auto animation = self.lock()) ((*animation)->*handler)(name, collection);
  };
}

void Animation::requestDefaultPackages() {
  // Just one of the two packages is requested, depending on the rig setting, and only the branch
  // without the rig warns when the manifest lacks the package.
  if (rig_.isEnabled()) {
    manifest_.loadByName(kRtRigPackage, completion(kRtRigPackage, &Animation::onRtRigPackageLoaded), {}, true);
  } else if (!manifest_.loadByName(kDefaultAnimPackage,
                                   completion(kDefaultAnimPackage, &Animation::onDefaultAnimPackageLoaded), {},
                                   false)) {
    KYX_LOG_AS(logger::Level::Warn, "AnimationPackages", "Could not find %s in the manifest", kDefaultAnimPackage);
  }
  manifest_.loadByName(kBehaviorPackage, completion(kBehaviorPackage, &Animation::onBehaviorPackageLoaded), {}, true);
  manifest_.withAssetNames([self = std::weak_ptr<Animation*>(self_)](const std::vector<std::string>& names) {
    if (auto animation = self.lock()) (*animation)->onManifestLoaded(names);
  });
}

void Animation::attachDefaultPackages(avatar::Entity& entity) {
  const loading::LoadInfo info(entity.id());
  manifest_.loadByNameForEntity(rig_.isEnabled() ? kRtRigPackage : kDefaultAnimPackage, info);
  manifest_.loadByNameForEntity(kBehaviorPackage, info);
  auto* component = entity.getComponent<UpdateComponent>();
  // The rig or animation package and the behavior package are requested for any entity; the
  // manifest's animation packages and the default layers need an UpdateComponent.
  if (component == nullptr) return;
  for (const std::string& name : animPackageNames_) manifest_.loadByNameForEntity(name, loading::LoadInfo(entity.id()));
  if (pendingAnimPackagesDelivered()) {
    component->createDefaultLayers();
  } else {
    // The set holds raw pointers, so a component must leave it before it is destroyed.
    pendingUpdateComponents_.insert(component);
  }
}

void Animation::onRtRigPackageLoaded(std::string_view name, const std::shared_ptr<asset::ItemCollection>& collection) {
  if (!collection) return;
  KYX_LOG_AS(logger::Level::Info, "AnimationPackages",
      "Successfully loaded rtrig assets from: %.*s", length(name), name.data());
  keptPackages_.push_back(collection);
  rtRigPackage_ = collection;
  // The rig package also supplies the default hierarchy and joints, so it goes through the same
  // extraction as the plain animation package.
  onDefaultAnimPackageLoaded(name, collection);
}

// Takes the hierarchy and the rig independently: a package with only one of them still supplies
// that one, and the other member keeps its earlier value. If there are several hierarchies, the
// first is used.
void Animation::onDefaultAnimPackageLoaded(std::string_view name,
                                           const std::shared_ptr<asset::ItemCollection>& collection) {
  if (!collection) {
    KYX_LOG_AS(logger::Level::Warn, "AnimationPackages",
        "Failed to load anim package: %.*s", length(name), name.data());
    return;
  }
  const auto& hierarchies = collection->getItemsOfType<asset::ModelAnimationHierarchy>();
  const auto* hierarchy =
      hierarchies.empty() ? nullptr : dynamic_cast<const asset::ModelAnimationHierarchy*>(hierarchies.front().get());
  if (hierarchy == nullptr) {
    KYX_LOG_AS(logger::Level::Warn, "AnimationPackages",
        "Default anim package has no hierarchy: %.*s", length(name), name.data());
  } else {
    defaultHierarchy_ = hierarchy->hierarchy();
    defaultAnimPackage_ = collection;
    KYX_LOG_AS(logger::Level::Info, "AnimationPackages",
        "Successfully loaded hierarchy from: %.*s", length(name), name.data());
  }
  if (collection->getItemsOfType<asset::ProceduralJointsItem>().empty()) {
    KYX_LOG_AS(logger::Level::Warn, "AnimationPackages",
        "Default anim package has no rig: %.*s", length(name), name.data());
  } else {
    rigPackage_ = collection;
    KYX_LOG_AS(logger::Level::Info, "AnimationPackages",
        "Successfully loaded rig asset from: %.*s", length(name), name.data());
  }
}

void Animation::onBehaviorPackageLoaded(std::string_view name,
                                        const std::shared_ptr<asset::ItemCollection>& collection) {
  if (!collection) return;
  // A package without a behavior is not added to keptPackages_, so the service holds no reference
  // to it.
  if (collection->getItemsOfType<asset::BehaviorItem>().empty()) {
    KYX_LOG_AS(logger::Level::Warn, "AnimationPackages",
        "Default behavior package has no behavior: %.*s", length(name), name.data());
    return;
  }
  keptPackages_.push_back(collection);
  KYX_LOG_AS(logger::Level::Info, "AnimationPackages",
      "Successfully loaded behavior from: %.*s", length(name), name.data());
}

// Replaces the earlier list and restarts the countdown. For "anim_a", "default_anim_package" and
// "anim_b" it keeps two names and sets the count to 2. This has to happen before any load starts,
// as a load may complete at once and count down.
const std::vector<std::string>& Animation::acceptManifestPackages(const std::vector<std::string>& packageNames) {
  animPackageNames_.clear();
  for (const std::string& name : packageNames)
    if (name.starts_with(kAnimPackagePrefix)) animPackageNames_.push_back(name);
  pendingAnimPackages_ = static_cast<std::uint32_t>(animPackageNames_.size());
  return animPackageNames_;
}

void Animation::onManifestLoaded(const std::vector<std::string>& packageNames) {
  // A load the manifest cannot start completes at once; walk a copy of the names.
  const std::vector<std::string> names = acceptManifestPackages(packageNames);
  for (const std::string& name : names)
    manifest_.loadByName(name, completion(name, &Animation::onAnimPackageLoaded), {}, false);
}

// A failed load arrives with a null collection and is still counted, so one bad package cannot
// hold back the waiting entities.
void Animation::onAnimPackageLoaded(std::string_view, const std::shared_ptr<asset::ItemCollection>& collection) {
  if (collection) {
    keptPackages_.push_back(collection);
    // Their clips serve every entity whose hierarchy they animate.
    animTables_->addToSearchOrder(collection->assetId());
  }
  // Only packages the manifest named are counted down, so the count never wraps.
  if (!pendingAnimPackages_ || *pendingAnimPackages_ == 0) return;
  // With two packages the first completion goes from 2 to 1 and returns; the second reaches 0 and
  // goes on to create the layers.
  if (--*pendingAnimPackages_ != 0) return;
  // The set is emptied before the loop, so a component added to it during createDefaultLayers
  // cannot disturb the iteration. The clear is needed because a moved-from set has no guaranteed
  // content.
  const auto waiting = std::move(pendingUpdateComponents_);
  pendingUpdateComponents_.clear();
  for (UpdateComponent* component : waiting) component->createDefaultLayers();
}

}  // namespace animation
