/*
 * Runs a compiled rig graph for one pair of hierarchies. Construction turns the source rest pose
 * to the target's facing and fills both buffers in character space, so that names can be bound to
 * addresses inside them and constraint offsets measured at rest. Each retarget loads the incoming
 * pose into the source buffer, applies the offset and the wrist handling, runs the commands in
 * list order and completes the target from the reference pose. Bound pointers stay in use from
 * frame to frame, so the buffers are overwritten in place.
 */
#include "rig/rig_graph_retargeter.h"

#include <algorithm>

#include "animation/hierarchy.h"
#include "animation/pose_operations.h"
#include "animation/vector_rotation.h"
#include "core/profiling/source_log.h"

namespace runtime_rig {
namespace {

#define RIG_GRAPH_LOG(level, ...) KYX_LOG_AS(level, "RigGraph", __VA_ARGS__)

glm::vec4 forwardOf(const animation::Hierarchy& hierarchy) {
  return glm::vec4(hierarchy.referenceAxis[0], hierarchy.referenceAxis[1], hierarchy.referenceAxis[2], 0.0f);
}

// Only the rotation differs from the identity. A source facing +Z and a target facing +X, for
// example, give a quarter turn about Y.
math::Transform alignmentBetween(const animation::Hierarchy& source, const animation::Hierarchy& target) {
  math::Transform alignment = math::Transform::identity();
  alignment.rotation = animation::rotationBetweenVectors(glm::vec3(forwardOf(source)), glm::vec3(forwardOf(target)),
                                                         glm::vec3(0.0f, 1.0f, 0.0f));
  return alignment;
}

// The shared values behind every failed binding: writes reach no pose. The transform
// starts as the identity, so that constraints reading it stay finite.
math::Transform& dummyTransform() {
  // Failed inputs and failed outputs share this one instance, so what is written through a failed
  // output is what failed inputs read afterwards.
  static math::Transform value = math::Transform::identity();
  return value;
}
float& dummyFloat() {
  static float value = 0.0f;
  return value;
}

// Bound outputs carry their joint or channel index; inputs and dummies carry -1.
template <typename T>
IndexedValueRef<T> refTo(T* value, std::int32_t index) {
  IndexedValueRef<T> ref;
  ref.value = value;
  ref.index = index;
  return ref;
}

// Gives the pose's unset joints the rest transforms of its hierarchy and marks them set.
void completeJointsFromRest(animation::Pose& pose) {
  // The mask is raised only when the fill returns true; otherwise it stays as the source pose gave
  // it. The float mask is not touched.
  if (pose.fillUnsetFromDefaultPose(pose.setMask, true, false))
    std::fill(pose.setMask.jointMask.begin(), pose.setMask.jointMask.end(), std::uint8_t{1});
}

// Compares the four array lengths, masks included, and nothing else. With equal lengths a copy
// fits the storage that the commands point into.
bool sameShape(const animation::Pose& pose, const animation::Pose& buffer) {
  return pose.jointTransforms.size() == buffer.jointTransforms.size() &&
         pose.floatValues.size() == buffer.floatValues.size() &&
         pose.setMask.jointMask.size() == buffer.setMask.jointMask.size() &&
         pose.setMask.floatMask.size() == buffer.setMask.floatMask.size();
}

}  // namespace

RigGraphRetargeter::RigGraphRetargeter(const animation::Hierarchy& source, const animation::Hierarchy& target,
                                       std::shared_ptr<const animation::Pose> offsetPose)
    : alignment_(alignmentBetween(source, target)),
      sourceBuffer_(source.self.lock()),
      targetBuffer_(target.self.lock()),
      offsetPose_(std::move(offsetPose)),
      translationDriven_(static_cast<std::int32_t>(target.parents.size()), 0),
      rotationDriven_(static_cast<std::int32_t>(target.parents.size()), 0),
      wristSpaceSwitch_(source, target),
      source_(&source),
      target_(&target),
      sourceForward_(forwardOf(source)),
      targetForward_(forwardOf(target)) {
  // The rest pose is loaded now because constraints added after construction measure their offsets
  // against these contents.
  if (source.defaultPose) {
    sourceBuffer_.copyFrom(*source.defaultPose);
    // Adds the same offset as retarget does, so that offsets are measured on the proportions the
    // commands will later work with.
    if (offsetBelongsTo(source)) animation::blendAdditive(sourceBuffer_, *offsetPose_, sourceBuffer_, 1.0f);
  }
  wristSpaceSwitch_.updateArmScale(sourceBuffer_);
  sourceBuffer_.transformRoot(alignment_);
  sourceBuffer_.convertToSpace(animation::PoseSpace::Character);

  if (offsetBelongsTo(target) && target.defaultPose) {
    // The default pose itself is shared, so the offset is blended into a pooled copy, which
    // referencePose_ then keeps.
    auto reference = target.acquirePooledPose();
    reference->copyFrom(*target.defaultPose);
    animation::blendAdditive(*reference, *offsetPose_, *reference, 1.0f);
    referencePose_ = std::move(reference);
  } else if (target.defaultPose) {
    referencePose_ = target.defaultPose;
  } else {
    referencePose_ = std::make_shared<animation::Pose>(target.self.lock());
  }
  // Until the first run the target buffer shows the target's rest, the other half of an offset
  // measured between source and target.
  targetBuffer_.copyFrom(*referencePose_);
  targetBuffer_.convertToSpace(animation::PoseSpace::Character);
}

RigGraphRetargeter::~RigGraphRetargeter() = default;

// Compares identity, not names: the offset counts only for the very hierarchy object it was made
// for. An expired owner locks to null and matches nothing.
bool RigGraphRetargeter::offsetBelongsTo(const animation::Hierarchy& hierarchy) const {
  if (!offsetPose_) return false;
  const auto owner = offsetPose_->hierarchy.lock();
  return owner.get() == &hierarchy;
}

void RigGraphRetargeter::retarget(const animation::Pose& source, animation::Pose& target) {
  // The buffers are never resized: the commands hold pointers into them.
  if (!sameShape(source, sourceBuffer_) || !sameShape(target, targetBuffer_)) {
    RIG_GRAPH_LOG(logger::Level::Critical, "Retarget skipped: the poses do not fit the hierarchies %s and %s",
                  source_->name.c_str(), target_->name.c_str());
    return;
  }
  // Joints the source leaves unset stand at the rest before anything reads them, so that
  // they take the offset as set ones do: a source that sets a few joints, or none, moves
  // only those away from the (reproportioned) rest, and nothing of an earlier frame stays.
  sourceBuffer_.copyFrom(source);
  completeJointsFromRest(sourceBuffer_);
  // The wrist switch works in two stages. Weights and record see the pose as delivered, with the
  // rest filled in, while apply needs the offset added and the buffer in local space. Recording
  // after the blend would capture the offset pose instead.
  wristSpaceSwitch_.updateWeights(sourceBuffer_);
  wristSpaceSwitch_.record(sourceBuffer_);
  if (offsetBelongsTo(*source_)) animation::blendAdditive(sourceBuffer_, *offsetPose_, sourceBuffer_, 1.0f);
  sourceBuffer_.convertToSpace(animation::PoseSpace::Local);
  wristSpaceSwitch_.apply(sourceBuffer_);
  execute();
  target.copyFrom(targetBuffer_);
  // The conversion is done on the caller's copy, because the target buffer has to stay in
  // character space for the commands of the next run.
  target.convertToSpace(animation::PoseSpace::Local);
}

// Expects a freshly loaded source buffer: each call applies the alignment to whatever the buffer
// holds, so a second call on the same contents would align them again.
void RigGraphRetargeter::execute() {
  sourceBuffer_.transformRoot(alignment_);
  sourceBuffer_.convertToSpace(animation::PoseSpace::Character);
  // Clears the channels so that one which no command writes does not carry over the previous
  // frame's value. Joint transforms are not cleared; the completion below deals with the undriven
  // ones.
  std::fill(targetBuffer_.floatValues.begin(), targetBuffer_.floatValues.end(), 0.0f);
  // A command that reads what another one writes sees this frame's value only if it stands later
  // in the list.
  for (const auto& command : commands_) command->execute();
  // Translation and rotation have separate masks, so a joint with only its rotation driven still
  // gets its position from the reference.
  animation::completeCharacterSpacePose(targetBuffer_, *referencePose_, &translationDriven_, &rotationDriven_);
}

// Drops the commands only; the driven masks, the set masks and the variable buffer keep their
// state.
void RigGraphRetargeter::clearCommands() { commands_.clear(); }

void RigGraphRetargeter::logCommandList() const {
  RIG_GRAPH_LOG(logger::Level::Info, "[DEBUG]: Command List:");
  for (const auto& command : commands_) {
    // Leaves before describe builds its string when Info output is off.
    if (!logger::isLevelEnabled(logger::Level::Info)) break;
    RIG_GRAPH_LOG(logger::Level::Info, "[DEBUG]: %s", command->describe(sourceBuffer_, targetBuffer_).c_str());
  }
}

// The silent form of the lookup, for callers that can do without the joint: a miss gives an empty
// result and no warning.
std::optional<IndexedValueRef<const math::Transform>> RigGraphRetargeter::findPoseInput(std::string_view joint) {
  const std::int32_t index = source_->findJointIndex(joint);
  if (index < 0 || static_cast<std::size_t>(index) >= sourceBuffer_.jointTransforms.size()) return std::nullopt;
  return refTo<const math::Transform>(&sourceBuffer_.jointTransforms[static_cast<std::size_t>(index)], -1);
}

IndexedValueRef<const math::Transform> RigGraphRetargeter::getPoseInput(std::string_view joint) {
  if (auto found = findPoseInput(joint)) return std::move(*found);
  // A string_view need not be null-terminated, hence the explicit length for the name.
  RIG_GRAPH_LOG(logger::Level::Warn,
                "Binding Error: \"getPoseInput\" could not find the joint named: %.*s on the hierarchy: %s.",
                static_cast<int>(joint.size()), joint.data(), source_->name.c_str());
  return refTo<const math::Transform>(&dummyTransform(), -1);
}

IndexedValueRef<math::Transform> RigGraphRetargeter::getPoseOutput(std::string_view joint) {
  const std::int32_t index = target_->findJointIndex(joint);
  if (index < 0 || static_cast<std::size_t>(index) >= targetBuffer_.jointTransforms.size()) {
    RIG_GRAPH_LOG(logger::Level::Warn,
                  "Binding Error: \"getPoseOutput\" could not find the joint named: %.*s on the hierarchy: %s.",
                  static_cast<int>(joint.size()), joint.data(), target_->name.c_str());
    return refTo(&dummyTransform(), -1);
  }
  // Binding alone marks the joint as set, before a command has written it. Whether a command
  // drives it is tracked apart, through markDriven.
  targetBuffer_.setMask.jointMask[static_cast<std::size_t>(index)] = 1;
  return refTo(&targetBuffer_.jointTransforms[static_cast<std::size_t>(index)], index);
}

IndexedValueRef<const float> RigGraphRetargeter::getChannelInput(std::string_view channel) {
  const std::int32_t index = source_->findFloatIndex(channel);
  if (index < 0 || static_cast<std::size_t>(index) >= sourceBuffer_.floatValues.size()) {
    RIG_GRAPH_LOG(logger::Level::Warn,
                  "Binding Error: \"getChannelInput\" could not find the float channel: %.*s on the hierarchy: %s.",
                  static_cast<int>(channel.size()), channel.data(), source_->name.c_str());
    return refTo<const float>(&dummyFloat(), -1);
  }
  return refTo<const float>(&sourceBuffer_.floatValues[static_cast<std::size_t>(index)], -1);
}

IndexedValueRef<float> RigGraphRetargeter::getChannelOutput(std::string_view channel) {
  const std::int32_t index = target_->findFloatIndex(channel);
  if (index < 0 || static_cast<std::size_t>(index) >= targetBuffer_.floatValues.size()) {
    RIG_GRAPH_LOG(logger::Level::Warn,
                  "Binding Error: \"getChannelOutput\" could not find the float channel: %.*s on the hierarchy: %s.",
                  static_cast<int>(channel.size()), channel.data(), target_->name.c_str());
    return refTo(&dummyFloat(), -1);
  }
  // A channel that is bound but not written therefore counts as set, with the 0 that execute
  // stored.
  targetBuffer_.setMask.floatMask[static_cast<std::size_t>(index)] = 1;
  return refTo(&targetBuffer_.floatValues[static_cast<std::size_t>(index)], index);
}

// Unlike getPoseOutput, this neither warns nor marks the joint as set, so it can be used to probe.
bool RigGraphRetargeter::hasPoseOutput(std::string_view joint) const { return target_->findJointIndex(joint) >= 0; }

// Recovers the joint from a bare pointer, such as one to a rotation alone. Pointers into the
// source or variable buffer give -1, which markDriven ignores.
std::int32_t RigGraphRetargeter::targetJointOf(const void* pointer) const {
  const auto location = locateInPose(targetBuffer_, pointer);
  return location ? location->joint : -1;
}

// Flags only accumulate: false leaves an earlier mark in place, so one command driving the
// translation and another the rotation together make a joint fully driven.
void RigGraphRetargeter::markDriven(std::int32_t joint, bool translation, bool rotation) {
  if (joint < 0 || static_cast<std::size_t>(joint) >= translationDriven_.jointMask.size()) return;
  if (translation) translationDriven_.jointMask[static_cast<std::size_t>(joint)] = 1;
  if (rotation) rotationDriven_.jointMask[static_cast<std::size_t>(joint)] = 1;
}

}  // namespace runtime_rig
