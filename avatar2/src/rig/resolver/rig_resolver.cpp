/*
 * Chooses the retargeter that maps source poses onto the target skeleton and runs it. The
 * constructor starts with the built-in one, setRigGraph replaces it, and retarget uses whichever
 * is current, with the target's default pose as the last resort.
 */
#include "rig/resolver/rig_resolver.h"

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "rig/rig_graph_retargeter.h"

namespace runtime_rig::resolver {

std::pair<bool, std::shared_ptr<runtime_rig::RigGraphRetargeter>> makeRetargeter(
    std::shared_ptr<const avatar::behavior::BehaviorDef> definition, const animation::Hierarchy& source,
    const animation::Hierarchy& target, std::shared_ptr<const animation::Pose> offsetPose, bool verbose) {
  if (definition) {
    // The offset pose is passed on without being moved, because the built-in retargeter below
    // still needs it when compilation yields null.
    if (auto compiled =
            runtime_rig::createRigGraphRetargeter(std::move(definition), source, target, offsetPose, verbose)) {
      return {true, std::move(compiled)};
    }
  }
  return {false, std::make_shared<runtime_rig::RuntimeRigToAvatarRetargeter>(source, target, std::move(offsetPose))};
}

RigResolver::RigResolver(std::shared_ptr<const animation::Hierarchy> source,
                         std::shared_ptr<const animation::Hierarchy> target)
    : source_(std::move(source)), target_(std::move(target)) {
  // A null definition goes straight to the built-in retargeter. Without both skeletons retargeter_
  // stays null.
  if (source_ && target_) retargeter_ = makeRetargeter(nullptr, *source_, *target_, nullptr, false).second;
}

void RigResolver::setRigGraph(std::shared_ptr<const avatar::behavior::BehaviorDef> definition,
                              std::shared_ptr<const animation::Pose> offsetPose) {
  rigGraph_ = std::move(definition);
  if (!source_ || !target_) return;
  // rigGraph_ is passed as a copy, so the resolver keeps its share of the definition. The flag is
  // false for a null definition as well as for one that fails to compile; either way the returned
  // retargeter replaces the current one.
  auto [fromGraph, retargeter] = makeRetargeter(rigGraph_, *source_, *target_, std::move(offsetPose), false);
  if (!fromGraph) {
    KYX_LOG_AS(logger::Level::Critical, "RigResolver",
        "Failed to loaded rig graph and will fall back to default implementation");
  }
  retargeter_ = std::move(retargeter);
}

void RigResolver::retarget(const animation::Pose& source, animation::Pose& target) {
  // Leaves target untouched here, since there is no default pose to fall back on.
  if (!target_ || !target_->defaultPose) {
    KYX_LOG_AS(logger::Level::Critical, "RigResolver", "Target hierarchy is not set.");
    return;
  }
  if (retargeter_) {
    retargeter_->retarget(source, target);
  } else {
    target.copyFrom(*target_->defaultPose);
  }
}

}  // namespace runtime_rig::resolver
