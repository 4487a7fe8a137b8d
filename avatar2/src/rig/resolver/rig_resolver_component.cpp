/*
 * Collects what a rig resolver needs from two setters that may be called in either order, and
 * builds the resolver once everything is there. Both setters store their part and end in
 * reinitialise, which alone creates or drops the resolver. If the hierarchies arrive first, their
 * graph and pose wait in the fields until setAssetResolver completes the set.
 */
#include "rig/resolver/rig_resolver_component.h"

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "assets/animation_items.h"
#include "entities/entity.h"

namespace runtime_rig::resolver {
namespace {

constexpr const char* kRigAssetName = "runtime_rig_to_avatar";

std::shared_ptr<const animation::Pose> inverseOf(const std::shared_ptr<const animation::Pose>& pose) {
  // The pose refers to its skeleton weakly. Null comes back for a missing pose, for a skeleton
  // that is gone and for an inversion that fails, so callers have to test the result.
  const auto hierarchy = pose ? pose->hierarchy.lock() : nullptr;
  if (!hierarchy) return nullptr;
  auto inverse = std::make_shared<animation::Pose>(hierarchy);
  if (!inverse->invertAdditive(*pose)) return nullptr;
  return inverse;
}

}  // namespace

RigResolverComponent::RigResolverComponent(avatar::Entity& entity, avatar::runtime_rig::IRtRigFacet& rig,
                                           bool useRuntimeRig)
    : entities::Component(entity), rig_(&rig), useRuntimeRig_(useRuntimeRig) {}

RigResolverComponent::~RigResolverComponent() = default;

void RigResolverComponent::setAssetResolver(std::shared_ptr<animation::IAssetResolver> resolver) {
  // The same resolver is skipped only once initialised; before that, setting it again makes
  // another attempt.
  if (resolver == assetResolver_ && initialised_) return;
  assetResolver_ = std::move(resolver);
  reinitialise();
}

void RigResolverComponent::setHierarchies(std::shared_ptr<const animation::Hierarchy> source,
                                          std::shared_ptr<const animation::Hierarchy> target,
                                          const animation::IAvatarAssetResolver& assets) {
  source_ = std::move(source);
  target_ = std::move(target);
  rigGraph_ = assets.findRigGraph(kRigAssetName);
  if (!rigGraph_) KYX_LOG_AS(logger::Level::Critical, "RigResolverComponent",
      "runtime_rig_to_avatar riggraph wasn't found in the assets");
  if (const auto item = assets.findReproportion(kRigAssetName)) {
    referencePose_ = item->pose();
    inverseReferencePose_ = inverseOf(referencePose_);
  }
  reinitialise();
}

void RigResolverComponent::reinitialise() {
  // The skeletons are compared by address, so passing one hierarchy as both source and target
  // leaves the component uninitialised. The cast only tests the kind of asset resolver.
  const bool canInitialise = source_ && target_ && source_ != target_ &&
                             dynamic_cast<const animation::IAvatarAssetResolver*>(assetResolver_.get()) != nullptr;
  if (canInitialise) {
    resolver_.reset();
    resolver_.emplace(source_, target_);
    initialised_ = true;
    // Without a graph the built-in retargeter made by the constructor stays in place, and the
    // reference pose is not handed to it.
    if (rigGraph_) resolver_->setRigGraph(rigGraph_, referencePose_);
  } else if (initialised_) {
    resolver_.reset();
    initialised_ = false;
  }
}

void RigResolverComponent::retarget(const animation::Pose& source, animation::Pose& target) {
  if (initialised_ && resolver_) {
    resolver_->retarget(source, target);
    // Drawn after the retarget, so that target already holds the result.
    resolver_->drawDebug(source, target, static_cast<std::int32_t>(entity().id()));
    return;
  }
  // Without a resolver the target gets its own skeleton's default pose, if that skeleton still
  // exists; otherwise it is left unchanged.
  if (const auto hierarchy = target.hierarchy.lock(); hierarchy && hierarchy->defaultPose) {
    target.copyFrom(*hierarchy->defaultPose);
  }
  KYX_LOG_AS(logger::Level::Critical, "RigResolverComponent", "Rig resolver was not correctly initialized.");
}

}  // namespace runtime_rig::resolver
