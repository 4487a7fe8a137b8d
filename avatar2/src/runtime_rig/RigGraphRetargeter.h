#pragma once

#include <cstdint>
#include <memory>

namespace animation {
class Hierarchy;
class Pose;
}  // namespace animation

namespace avatar::behavior {
class BehaviorDef;
}

namespace runtime_rig {

// An executable rig graph that maps poses of a source hierarchy onto a target one.
class RigGraphRetargeter {
 public:
  virtual ~RigGraphRetargeter() = default;
};

// Compiles a rig graph ("rigGraphVersion" in its metadata) for the two hierarchies and
// the pose; empty after logging why. This build compiles no version yet: it refuses a
// missing definition, the retired version 1 and every other version.
std::shared_ptr<RigGraphRetargeter> createRigGraphRetargeter(std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph,
                                                             const animation::Hierarchy& source,
                                                             const animation::Hierarchy& target,
                                                             std::shared_ptr<const animation::Pose> pose,
                                                             std::int32_t compilerOption);

}  // namespace runtime_rig
