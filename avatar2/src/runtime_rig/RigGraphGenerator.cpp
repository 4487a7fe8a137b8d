/*
 * Checks a rig graph's version metadata and logs why no retargeter can be built from it. Every
 * path of the factory function ends in a null pointer after a Critical message, so callers must
 * handle null; the hierarchies, pose and last integer are not read.
 */
#include <any>
#include <optional>

#include "behavior/BehaviorDef.h"
#include "behavior/Log.h"
#include "runtime_rig/RigGraphRetargeter.h"

namespace runtime_rig {
namespace {

constexpr const char* kSource = "RigGraph";

// The version the graph's metadata names, when it names one as a whole number.
std::optional<std::int64_t> versionOf(const avatar::behavior::BehaviorDef& rigGraph) {
  const auto& metadata = rigGraph.metadata();
  const auto found = metadata.find(avatar::behavior::getStringId("rigGraphVersion"));
  if (found == metadata.end()) return std::nullopt;
  // any_cast needs the exact stored type and does not convert, hence one attempt per integer type;
  // a version held as text or a float counts as absent.
  if (const auto* value = std::any_cast<std::int32_t>(&found->second)) return *value;
  if (const auto* value = std::any_cast<std::uint32_t>(&found->second)) return *value;
  if (const auto* value = std::any_cast<std::int64_t>(&found->second)) return *value;
  return std::nullopt;
}

}  // namespace

std::shared_ptr<RigGraphRetargeter> createRigGraphRetargeter(std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph,
                                                             const animation::Hierarchy&, const animation::Hierarchy&,
                                                             std::shared_ptr<const animation::Pose>, std::int32_t) {
  if (rigGraph == nullptr) {
    BEHAVIOR_LOG(logger::Level::Critical, kSource, "Rig graph generator error: rigGraphGeneratorDef is nullptr");
  } else if (versionOf(*rigGraph) == 1) {
    BEHAVIOR_LOG(logger::Level::Critical, kSource,
                 "The v1 version of riggraph is no longer supported, you should update the file to the v2 format");
  } else {
    // Reached when the version is absent, has an unaccepted type or is a number besides 1.
    BEHAVIOR_LOG(logger::Level::Critical, kSource, "Unknown rig graph type version or a malformed file");
  }
  return nullptr;
}

}  // namespace runtime_rig
