#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "animation/pose.h"
#include "core/math/transform.h"
#include "rig/rig_graph_var_buffer.h"
#include "rig/rig_node.h"
#include "rig/value_ref.h"
#include "rig/wrist_space_switch.h"

namespace avatar::behavior {
class BehaviorDef;
}
namespace math::expressions {
class Expression;
}

namespace animation {
class Hierarchy;
}  // namespace animation

namespace runtime_rig {

// A compiled rig graph: commands over a source and a target pose buffer (both in
// character space while they run) and a variable buffer, which map each source pose onto
// a complete local-space target pose. Joints that no command fully drives are completed
// under their parents from the reference pose. Both hierarchies must outlive it.
class RigGraphRetargeter {
 public:
  RigGraphRetargeter(const animation::Hierarchy& source, const animation::Hierarchy& target,
                     std::shared_ptr<const animation::Pose> offsetPose);
  RigGraphRetargeter(const RigGraphRetargeter&) = delete;
  RigGraphRetargeter& operator=(const RigGraphRetargeter&) = delete;
  virtual ~RigGraphRetargeter();

  // The target pose must be of the target hierarchy and the source pose of the source
  // one; any other pair is refused with an error and the target left unchanged.
  void retarget(const animation::Pose& source, animation::Pose& target);
  void execute();
  void clearCommands();
  void logCommandList() const;

  // Binding by name (compile time).
  IndexedValueRef<const math::Transform> getPoseInput(std::string_view joint);
  std::optional<IndexedValueRef<const math::Transform>> findPoseInput(std::string_view joint);
  IndexedValueRef<math::Transform> getPoseOutput(std::string_view joint);
  IndexedValueRef<const float> getChannelInput(std::string_view channel);
  IndexedValueRef<float> getChannelOutput(std::string_view channel);
  bool hasPoseOutput(std::string_view joint) const;
  const glm::vec4& getSourceCharacterForward() const { return sourceForward_; }
  const glm::vec4& getDestinationCharacterForward() const { return targetForward_; }

  // Command adding (compile time). Offsets are measured now, from the buffers' contents.
  void addParentConstraint(IndexedValueRef<math::Transform> destination, IndexedValueRef<const math::Transform> source,
                           bool maintainPositionOffset);
  void addOrientConstraint(IndexedValueRef<glm::quat> destination, IndexedValueRef<const glm::quat> source);
  void addOrientConstraint(IndexedValueRef<math::Transform> destination, IndexedValueRef<const math::Transform> source);
  void addPointParentConstraint(glm::vec4* destination, IndexedValueRef<const math::Transform> source);
  void addAimConstraint(IndexedValueRef<glm::quat> destination, IndexedValueRef<const glm::vec4> start,
                        const glm::vec4* target, const glm::vec4* hint);
  void addTwoJointIKConstraint(const glm::vec4* startPosition, IndexedValueRef<glm::quat> startRotation,
                               IndexedValueRef<math::Transform> mid, IndexedValueRef<const math::Transform> end,
                               const glm::vec4* goal, const glm::vec4* pole);
  void addSplineConstraint(IndexedValueRef<math::Transform> destination, IndexedValueRef<const math::Transform> start,
                           IndexedValueRef<const math::Transform> end, float position, glm::vec4 tangentAxis,
                           float tangentLengthFactor, bool stable720);
  void addTwistConstraint(IndexedValueRef<math::Transform> destination, IndexedValueRef<const math::Transform> a,
                          IndexedValueRef<const math::Transform> b, float percent);
  void addChannelMathExpressionConstraint(IndexedValueRef<float> output,
                                          std::map<std::string, ValueRef<const float>> inputs,
                                          math::expressions::Expression expression);
  void addChannelCurveConstraint(IndexedValueRef<float> output, IndexedValueRef<const float> input,
                                 const std::vector<float>& samples);
  void addChannelCurveLinearConstraint(IndexedValueRef<float> output, IndexedValueRef<const float> input,
                                       float multiplier);
  void addTransformCurveConstraint(IndexedValueRef<math::Transform> output, IndexedValueRef<const float> input,
                                   const std::vector<math::Transform>& samples);

  RigGraphVarBuffer varBuffer;

  const std::vector<std::unique_ptr<RigNode>>& commands() const { return commands_; }
  const animation::Pose& sourceBuffer() const { return sourceBuffer_; }
  const animation::Pose& targetBuffer() const { return targetBuffer_; }
  const math::Transform& alignment() const { return alignment_; }
  // The additive pose given at construction (the reproportion), possibly null.
  const std::shared_ptr<const animation::Pose>& offsetPose() const { return offsetPose_; }
  // The target's default pose with the offset added when the offset is the target's.
  const animation::Pose& referencePose() const { return *referencePose_; }
  const std::vector<std::uint8_t>& translationDriven() const { return translationDriven_.jointMask; }
  const std::vector<std::uint8_t>& rotationDriven() const { return rotationDriven_.jointMask; }
  const WristSpaceSwitch& wristSpaceSwitch() const { return wristSpaceSwitch_; }

 private:
  // The target joint whose transform holds the pointer, or -1.
  std::int32_t targetJointOf(const void* pointer) const;
  void markDriven(std::int32_t joint, bool translation, bool rotation);
  bool offsetBelongsTo(const animation::Hierarchy& hierarchy) const;

  math::Transform alignment_;
  std::vector<std::unique_ptr<RigNode>> commands_;
  animation::Pose sourceBuffer_;
  animation::Pose targetBuffer_;
  std::shared_ptr<const animation::Pose> offsetPose_;
  std::shared_ptr<const animation::Pose> referencePose_;

 protected:
  animation::Pose& mutableSourceBuffer() { return sourceBuffer_; }
  animation::Pose& mutableTargetBuffer() { return targetBuffer_; }

 private:
  animation::PoseMask translationDriven_;
  animation::PoseMask rotationDriven_;
  WristSpaceSwitch wristSpaceSwitch_;
  const animation::Hierarchy* source_;
  const animation::Hierarchy* target_;
  glm::vec4 sourceForward_;
  glm::vec4 targetForward_;
};

// The built-in retargeters: fixed parent constraints between named joints, used where no
// rig graph is available or one fails to compile.
class BodyToRuntimeRigRetarget final : public RigGraphRetargeter {
 public:
  BodyToRuntimeRigRetarget(const animation::Hierarchy& source, const animation::Hierarchy& target,
                           std::shared_ptr<const animation::Pose> offsetPose);
};

class RuntimeRigToAvatarRetargeter final : public RigGraphRetargeter {
 public:
  // Holds no command unless the avatar has "Root_jnt" and both hand wrists.
  RuntimeRigToAvatarRetargeter(const animation::Hierarchy& source, const animation::Hierarchy& target,
                               std::shared_ptr<const animation::Pose> offsetPose);
};

// Aligns the body-tracking skeleton with the runtime rig at rest.
class BodyRTAlignmentGraph final : public RigGraphRetargeter {
 public:
  BodyRTAlignmentGraph(const animation::Hierarchy& source, const animation::Hierarchy& target,
                       std::shared_ptr<const animation::Pose> offsetPose);

  // One pass from the rest poses, as an additive pose of the target hierarchy against
  // the reference pose, with unit scales and the root left as the reference's.
  std::shared_ptr<animation::Pose> computeAlignment();
};

// The rig graph's format version: 2 when its metadata's "rigGraphVersion" is the
// integer 2 (or, logged as malformed, anything but an integer), else 1.
std::int32_t getRigGraphVersion(std::shared_ptr<const avatar::behavior::BehaviorDef> definition);

// Compiles a version-2 rig graph for the two hierarchies and the offset pose; empty
// after logging why (no definition, version 1, or the compiler's reasons). Verbose logs
// the dependency tree and the command list.
std::shared_ptr<RigGraphRetargeter> createRigGraphRetargeter(std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph,
                                                             const animation::Hierarchy& source,
                                                             const animation::Hierarchy& target,
                                                             std::shared_ptr<const animation::Pose> pose,
                                                             bool verbose);

}  // namespace runtime_rig
