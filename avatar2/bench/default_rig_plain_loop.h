#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "animation/pose.h"
#include "animation/pose_mask.h"
#include "core/math/transform.h"
#include "rig/spline_constraint_node.h"
#include "rig/two_joint_ik_constraint_node.h"

namespace animation {
class Hierarchy;
}

namespace bench_rigs {

// The default package's "runtime_rig_to_avatar" graph's work for the runtime rig and the
// default avatar, written as plain loops over two character-space poses: the joints the
// graph follows wholly or by rotation keep their rest offsets to their runtime-rig
// counterparts, the lower spine's place follows the hips, the middle spine joints and
// the four limbs go through the graph's own spline and two-joint IK solvers (called
// directly), the face channels pass through, and the completion places the rest under
// their parents. The spline parameters are read from the graph's text. Holds pointers
// into its own poses: neither copied nor moved.
class DefaultRigPlainLoop {
 public:
  DefaultRigPlainLoop(const std::shared_ptr<const animation::Hierarchy>& source,
                      const std::shared_ptr<const animation::Hierarchy>& target,
                      std::shared_ptr<const animation::Pose> reproportion, const std::string& graphJson);
  DefaultRigPlainLoop(const DefaultRigPlainLoop&) = delete;
  DefaultRigPlainLoop& operator=(const DefaultRigPlainLoop&) = delete;

  // in: a local pose of the runtime rig; out: a local pose of the avatar.
  void retarget(const animation::Pose& in, animation::Pose& out);

 private:
  struct Follow {
    std::size_t source;
    std::size_t target;
    math::Transform offset;
  };
  struct Turn {
    std::size_t source;
    std::size_t target;
    glm::quat offset;
  };
  struct Channel {
    std::size_t source;
    std::size_t target;
    bool clamped;  // into [0, 1]; else copied
  };

  std::size_t sourceJoint(const char* name) const;
  std::size_t targetJoint(const char* name) const;

  std::shared_ptr<const animation::Hierarchy> sourceHierarchy_;
  std::shared_ptr<const animation::Hierarchy> targetHierarchy_;
  std::shared_ptr<const animation::Pose> reproportion_;
  animation::Pose source_;
  animation::Pose target_;
  animation::PoseMask translationDriven_;
  animation::PoseMask rotationDriven_;
  std::vector<Follow> follows_;
  std::vector<Turn> turns_;
  std::size_t spineLower_ = 0;
  std::size_t hips_ = 0;
  glm::vec4 spineLowerOnHips_{0.0f};
  std::vector<runtime_rig::SplineConstraintNode> splines_;
  std::vector<runtime_rig::TwoJointIKConstraintNode> limbs_;
  std::vector<Channel> channels_;
};

}  // namespace bench_rigs
