#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace animation {
class Hierarchy;
class Pose;
}  // namespace animation
namespace avatar::behavior {
class BehaviorDef;
}
namespace runtime_rig {
class RigGraphRetargeter;
}

namespace runtime_rig::resolver {

// The retargeter compiled from the rig graph (true), or the built-in runtime-rig-to-avatar
// one when there is no graph or it does not compile (false).
std::pair<bool, std::shared_ptr<runtime_rig::RigGraphRetargeter>> makeRetargeter(
    std::shared_ptr<const avatar::behavior::BehaviorDef> definition, const animation::Hierarchy& source,
    const animation::Hierarchy& target, std::shared_ptr<const animation::Pose> offsetPose, bool verbose);

// Maps poses of the runtime-rig skeleton onto the avatar's through one retargeter, the
// built-in one until a rig graph is given.
class RigResolver {
 public:
  RigResolver(std::shared_ptr<const animation::Hierarchy> source, std::shared_ptr<const animation::Hierarchy> target);

  void setRigGraph(std::shared_ptr<const avatar::behavior::BehaviorDef> definition,
                   std::shared_ptr<const animation::Pose> offsetPose);
  void retarget(const animation::Pose& source, animation::Pose& target);
  // Draws the poses that the calling thread's standard-skeleton drawing flags select
  // (bits 0x4, 0x8, 0x10, 0x100, 0x200, 0x400), after a retarget of source into target.
  void drawDebug(const animation::Pose& source, const animation::Pose& target, std::int32_t entityId) const;

  const std::shared_ptr<runtime_rig::RigGraphRetargeter>& retargeter() const { return retargeter_; }

 private:
  std::shared_ptr<const animation::Hierarchy> source_;
  std::shared_ptr<const animation::Hierarchy> target_;
  std::shared_ptr<runtime_rig::RigGraphRetargeter> retargeter_;
  std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph_;
};

}  // namespace runtime_rig::resolver
