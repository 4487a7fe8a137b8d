#pragma once

#include <cstdint>
#include <memory>

namespace avatar::behavior {
class BehaviorDef;
}

namespace animation {
class Hierarchy;
class Pose;
}  // namespace animation

namespace runtime_rig {

// Runs a rig graph that maps poses of one hierarchy onto another. One built without a
// graph definition holds no commands: it writes the target hierarchy's default pose.
class RigGraphRetargeter {
 public:
  RigGraphRetargeter(std::shared_ptr<const animation::Hierarchy> source,
                     std::shared_ptr<const animation::Hierarchy> target, std::shared_ptr<animation::Pose> pose);
  virtual ~RigGraphRetargeter() = default;

  virtual void retarget(const animation::Pose& source, animation::Pose& target);

 protected:
  std::shared_ptr<const animation::Hierarchy> source_;
  std::shared_ptr<const animation::Hierarchy> target_;
  // Shared with the creator, who may change it afterwards.
  std::shared_ptr<animation::Pose> pose_;
};

// The fallback retargeter of the body-tracking skeleton onto the runtime rig.
class BodyToRuntimeRigRetarget final : public RigGraphRetargeter {
 public:
  using RigGraphRetargeter::RigGraphRetargeter;
};

// Compiles a rig graph ("rigGraphVersion" in its metadata) for the two hierarchies and
// the pose; empty after logging why. This build compiles no version yet: it refuses a
// missing definition, the retired version 1 and every other version, and every caller
// takes its fallback.
std::shared_ptr<RigGraphRetargeter> createRigGraphRetargeter(std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph,
                                                             const animation::Hierarchy& source,
                                                             const animation::Hierarchy& target,
                                                             std::shared_ptr<const animation::Pose> pose,
                                                             std::int32_t compilerOption);

// The alignment between the body-tracking skeleton and the runtime rig.
class BodyRTAlignmentGraph {
 public:
  BodyRTAlignmentGraph(std::shared_ptr<const animation::Hierarchy> source,
                       std::shared_ptr<const animation::Hierarchy> target, std::shared_ptr<animation::Pose> pose);

  // An additive pose of the target hierarchy.
  std::shared_ptr<animation::Pose> computeAlignment() const;

 private:
  std::shared_ptr<const animation::Hierarchy> target_;
  std::shared_ptr<animation::Pose> pose_;
};

}  // namespace runtime_rig
