/*
 * Serves rig retargeting without executing any graph: a retarget call writes the target
 * hierarchy's default pose, and the alignment is an additive identity pose. The factory reads the
 * version from the graph's metadata only to choose which error to log. It returns null on every
 * path, so its callers must handle an empty result.
 */
#include "runtime_rig/RigGraphRetargeter.h"

#include <algorithm>
#include <any>
#include <optional>

#include "animation/Hierarchy.h"
#include "animation/Pose.h"
#include "behavior/BehaviorDef.h"
#include "behavior/Log.h"

namespace runtime_rig {
namespace {

constexpr const char* kSource = "RigGraph";

// The version the graph's metadata names, when it names one as a whole number.
std::optional<std::int64_t> versionOf(const avatar::behavior::BehaviorDef& rigGraph) {
  const auto& metadata = rigGraph.metadata();
  const auto found = metadata.find(avatar::behavior::getStringId("rigGraphVersion"));
  if (found == metadata.end()) return std::nullopt;
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, and it matches
  // the exact type only, so each integer type is tried in turn. A version stored as a float or a
  // string ends as nullopt.
  if (const auto* value = std::any_cast<std::int32_t>(&found->second)) return *value;
  if (const auto* value = std::any_cast<std::uint32_t>(&found->second)) return *value;
  if (const auto* value = std::any_cast<std::int64_t>(&found->second)) return *value;
  return std::nullopt;
}

}  // namespace

RigGraphRetargeter::RigGraphRetargeter(std::shared_ptr<const animation::Hierarchy> source,
                                       std::shared_ptr<const animation::Hierarchy> target,
                                       std::shared_ptr<animation::Pose> pose)
    : source_(std::move(source)), target_(std::move(target)), pose_(std::move(pose)) {}

void RigGraphRetargeter::retarget(const animation::Pose& /*source*/, animation::Pose& target) {
  // Without a target, a default pose or a matching layout, the output pose is left exactly as the
  // caller passed it.
  if (!target_ || !target_->defaultPose || !target.isCompatible(*target_->defaultPose)) return;
  target.copyFrom(*target_->defaultPose);
  // Marks every joint and float as set, whatever the masks held after the copy, so a masked copy
  // takes the whole pose.
  std::fill(target.setMask.jointMask.begin(), target.setMask.jointMask.end(), std::uint8_t{1});
  std::fill(target.setMask.floatMask.begin(), target.setMask.floatMask.end(), std::uint8_t{1});
}

std::shared_ptr<RigGraphRetargeter> createRigGraphRetargeter(std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph,
                                                             const animation::Hierarchy&, const animation::Hierarchy&,
                                                             std::shared_ptr<const animation::Pose>, std::int32_t) {
  // Null is tested first because versionOf needs a graph to read. An empty optional does not equal
  // 1, so a graph with no readable version lands in the last branch, as does one that names
  // version 2.
  if (rigGraph == nullptr) {
    BEHAVIOR_LOG(logger::Level::Critical, kSource, "Rig graph generator error: rigGraphGeneratorDef is nullptr");
  } else if (versionOf(*rigGraph) == 1) {
    BEHAVIOR_LOG(logger::Level::Critical, kSource,
                 "The v1 version of riggraph is no longer supported, you should update the file to the v2 format");
  } else {
    BEHAVIOR_LOG(logger::Level::Critical, kSource, "Unknown rig graph type version or a malformed file");
  }
  return nullptr;
}

BodyRTAlignmentGraph::BodyRTAlignmentGraph(std::shared_ptr<const animation::Hierarchy> /*source*/,
                                           std::shared_ptr<const animation::Hierarchy> target,
                                           std::shared_ptr<animation::Pose> pose)
    : target_(std::move(target)), pose_(std::move(pose)) {}

std::shared_ptr<animation::Pose> BodyRTAlignmentGraph::computeAlignment() const {
  if (!target_) return nullptr;
  auto alignment = std::make_shared<animation::Pose>(target_);
  alignment->makeAdditiveIdentity();
  return alignment;
}

}  // namespace runtime_rig
