#pragma once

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

// Empty when the definition cannot be compiled into a retargeter.
std::shared_ptr<RigGraphRetargeter> createRigGraphRetargeter(const avatar::behavior::BehaviorDef& definition,
                                                             std::shared_ptr<const animation::Hierarchy> source,
                                                             std::shared_ptr<const animation::Hierarchy> target,
                                                             std::shared_ptr<animation::Pose> pose, bool option);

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
