/*
 * Runs a constraint solver over the incoming pose as a mixer layer. Resolving assets rebuilds the
 * solver from the avatar's constraint data, stepping records the frame time, and evaluation copies
 * the input pose and solves the copy in place with that time.
 */
#include "sdk/animation/SkeletalConstraintSolverLayer.h"

#include <string>

#include "animation/Hierarchy.h"
#include "animation/Pose.h"
#include "logger/logger.h"
#include "sdk/animation/AvatarAssetResolver.h"
#include "sdk/animation/ControllerIkOffsets.h"
#include "sdk/asset_items/ConstraintSolverDataItem.h"
#include "sdk/asset_items/ItemCollection.h"
#include "skeletal_constraints/constraint_solver.h"

namespace animation {
namespace {

// The first collection that has such an item decides the result, and only its front item is used.
// The pointer is borrowed from that collection.
const asset::ConstraintSolverDataItem* findSolverData(const AvatarAssetResolver& resolver) {
  for (const auto& collection : resolver.collections()) {
    const auto& items = collection->getItemsOfType<asset::ConstraintSolverDataItem>();
    if (!items.empty()) return dynamic_cast<const asset::ConstraintSolverDataItem*>(items.front().get());
  }
  return nullptr;
}

}  // namespace

SkeletalConstraintSolverLayer::SkeletalConstraintSolverLayer(avatar::Entity* /*entity*/, std::int32_t order)
    : MixerLayer(order, 1), solver_(std::make_unique<skeletal_constraints::ConstraintSolver>()) {}

SkeletalConstraintSolverLayer::~SkeletalConstraintSolverLayer() = default;

// A hierarchy alone does not prove that data was loaded, since doResolveAssets sets it before
// initialize, which can fail.
bool SkeletalConstraintSolverLayer::hasSolverData() const { return solver_->generation() > 0 && solver_->hierarchy(); }

// Evaluation receives no time of its own, so the step leaves it here.
void SkeletalConstraintSolverLayer::doStep(float dt) { stepTime_ = dt; }

void SkeletalConstraintSolverLayer::doEvaluation(const PoseMask* /*mask*/, Pose& out, const Pose& in,
                                                 PosePool& /*pool*/) {
  if (!hasSolverData() || !out.isCompatible(in)) {
    out.clearFlags();
    return;
  }
  out.copyFrom(in);
  out.hierarchy = in.hierarchy;
  solver_->solve(out, true, stepTime_);
}

void SkeletalConstraintSolverLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  // Replacing the solver first means that each early return below leaves an empty one, not
  // constraints built for the previous assets.
  solver_ = std::make_unique<skeletal_constraints::ConstraintSolver>();
  const auto* avatarResolver = dynamic_cast<const AvatarAssetResolver*>(resolver.get());
  if (avatarResolver == nullptr || !avatarResolver->getHierarchy()) return;
  const asset::ConstraintSolverDataItem* data = findSolverData(*avatarResolver);
  if (data == nullptr) return;
  solver_->setHierarchy(avatarResolver->getHierarchy());
  std::string error;
  if (!solver_->initialize(*data, error))
    KYX_LOG(logger::Level::Error, "Skeletal constraints not loaded: %s", error.c_str());
}

}  // namespace animation
