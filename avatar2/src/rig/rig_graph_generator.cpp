/*
 * Turns a rig graph definition into a retargeter that can run. The version read from the metadata
 * decides first: a null definition or version 1 is logged and gives null, and the rest goes to the
 * compiler, whose result is returned as it is. Callers have to check the result for null.
 */
#include <any>
#include <cstdint>

#include "behavior/behavior_def.h"
#include "behavior/string_ids.h"
#include "core/profiling/source_log.h"
#include "rig/rig_graph_retargeter.h"
#include "rig/compiler/rig_graph_compiler.h"

namespace runtime_rig {
namespace {

#define RIG_GENERATOR_LOG(level, ...) KYX_LOG_AS(level, "RigGraphGeneratorExecutor", __VA_ARGS__)

}  // namespace

// Precondition: the definition is not null. createRigGraphRetargeter tests that before it asks for
// the version.
std::int32_t getRigGraphVersion(std::shared_ptr<const avatar::behavior::BehaviorDef> definition) {
  const auto& metadata = definition->metadata();
  const auto found = metadata.find(avatar::behavior::getStringId("rigGraphVersion"));
  if (found == metadata.end()) return 1;
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. A stored
  // integer 3 counts as version 1, while a stored string falls through to 2.
  if (const auto* value = std::any_cast<std::int32_t>(&found->second)) return *value == 2 ? 2 : 1;
  RIG_GENERATOR_LOG(logger::Level::Critical,
                    "rigGraphVersion is not an integer! Will assume v2, but this riggraph file is malformed");
  return 2;
}

std::shared_ptr<RigGraphRetargeter> createRigGraphRetargeter(std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph,
                                                             const animation::Hierarchy& source,
                                                             const animation::Hierarchy& target,
                                                             std::shared_ptr<const animation::Pose> pose, bool verbose) {
  if (rigGraph == nullptr) {
    RIG_GENERATOR_LOG(logger::Level::Critical, "Rig graph generator error: rigGraphGeneratorDef is nullptr");
    return nullptr;
  }
  if (getRigGraphVersion(rigGraph) == 1) {
    RIG_GENERATOR_LOG(logger::Level::Critical,
                      "The v1 version of riggraph is no longer supported, you should update the file to the v2 format");
    return nullptr;
  }
  // Both pointers are given away here, so nothing below may use rigGraph or pose.
  compiler::Compiler compiler(std::move(rigGraph), source, target, std::move(pose));
  compiler.setVerbose(verbose);
  return compiler.compile();
}

}  // namespace runtime_rig
