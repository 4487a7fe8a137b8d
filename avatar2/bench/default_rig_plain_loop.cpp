/*
 * Retargets a runtime-rig pose onto the avatar by running prepared lists of work over two
 * character-space poses. The constructor resolves joints and channels by name, measures rest
 * offsets, and builds solver nodes holding pointers into those same poses, so that retarget needs
 * no lookups. Retarget refills the poses and runs the lists in a fixed order, since later steps
 * read joints that earlier ones wrote. Two masks filled at construction tell the final completion
 * which translations and rotations the steps supply.
 */
#include "default_rig_plain_loop.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "animation/hierarchy.h"
#include "animation/pose_operations.h"
#include "core/math/quaternion.h"
#include "rig/rig_rotations.h"

namespace bench_rigs {
namespace {

// The graph's spline node of that name.
nlohmann::json splineNode(const nlohmann::json& graph, const std::string& name) {
  // Only the first graph is searched and the first match is returned as a copy; a missing key or
  // an empty graph list makes at() throw.
  for (const nlohmann::json& node : graph.at("graphs").at(0).at("nodes"))
    if (node.at("name") == name) return node;
  throw std::runtime_error("the graph has no node " + name);
}

}  // namespace

// All three pointers are dereferenced here, so none may be null. A joint, channel or node that
// cannot be found, or JSON that does not parse, leaves by exception and no object is made.
DefaultRigPlainLoop::DefaultRigPlainLoop(const std::shared_ptr<const animation::Hierarchy>& source,
                                         const std::shared_ptr<const animation::Hierarchy>& target,
                                         std::shared_ptr<const animation::Pose> reproportion,
                                         const std::string& graphJson)
    : sourceHierarchy_(source),
      targetHierarchy_(target),
      reproportion_(std::move(reproportion)),
      source_(source),
      target_(target),
      translationDriven_(static_cast<std::int32_t>(target->parents.size()), 0),
      rotationDriven_(static_cast<std::int32_t>(target->parents.size()), 0) {
  // The offsets are measured between the rest poses in character space, the runtime
  // rig's reproportioned onto the avatar.
  source_.copyFrom(*source->defaultPose);
  // The same blend at full weight as in retarget, so the offsets fit the pose retarget works from:
  // the runtime rig's rest put in gives the avatar's rest back at the followed joints.
  animation::blendAdditive(source_, *reproportion_, source_, 1.0f);
  source_.convertToSpace(animation::PoseSpace::Character);
  target_.copyFrom(*target->defaultPose);
  target_.convertToSpace(animation::PoseSpace::Character);
  // Flags are only ever set, so several steps can share a joint: the lower spine gets its rotation
  // from the turns and its translation from the hips.
  const auto drive = [&](std::size_t joint, bool translation, bool rotation) {
    if (translation) translationDriven_.jointMask[joint] = 1;
    if (rotation) rotationDriven_.jointMask[joint] = 1;
  };
  // These are the avatar's rest values only during construction. Retarget writes to the same
  // storage, so a solver given an address in it sees the current frame's joints.
  math::Transform* const rest = target_.jointTransforms.data();
  for (const auto& [rig, avatar] : {std::pair{"RTRig_Root", "Root_jnt"},
                                    {"RTRig_Pelvis", "Hips_jnt"},
                                    {"RTRig_Chest", "Chest_jnt"},
                                    {"RTRig_L_Wrist", "LeftHandWrist_jnt"},
                                    {"RTRig_L_Ankle", "LeftFootAnkle_jnt"},
                                    {"RTRig_R_Wrist", "RightHandWrist_jnt"},
                                    {"RTRig_R_Ankle", "RightFootAnkle_jnt"}}) {
    const std::size_t from = sourceJoint(rig);
    const std::size_t to = targetJoint(avatar);
    // The avatar's rest seen from the runtime joint's frame. With no rotation and unit scale, a
    // runtime joint at height 1.0 and an avatar joint at 1.1 give an offset of 0.1; moved to 1.2,
    // the runtime joint then puts the avatar's at 1.3.
    follows_.push_back({from, to, source_.jointTransforms[from].inverseTimes(rest[to])});
    drive(to, true, true);
  }
  for (const auto& [rig, avatar] : {std::pair{"RTRig_SpineStart", "SpineLower_jnt"},
                                    {"RTRig_Neck", "Neck_jnt"},
                                    {"RTRig_Head", "Head_jnt"},
                                    {"RTRig_L_Eye", "LeftEye_jnt"},
                                    {"RTRig_R_Eye", "RightEye_jnt"},
                                    {"RTRig_L_Clavicle", "LeftShoulder_jnt"},
                                    {"RTRig_R_Clavicle", "RightShoulder_jnt"},
                                    {"RTRig_L_Shoulder", "LeftArmUpper_jnt"},
                                    {"RTRig_L_Hip", "LeftLegUpper_jnt"},
                                    {"RTRig_R_Shoulder", "RightArmUpper_jnt"},
                                    {"RTRig_R_Hip", "RightLegUpper_jnt"}}) {
    const std::size_t from = sourceJoint(rig);
    const std::size_t to = targetJoint(avatar);
    // The conjugate stands in for the inverse, which holds for unit quaternions. About one shared
    // axis, rests of 30 and 50 degrees give an offset of 20, so a source turned to 40 puts the
    // avatar joint at 60.
    turns_.push_back(
        {from, to, math::quatMultiply(runtime_rig::conjugate(source_.jointTransforms[from].rotation), rest[to].rotation)});
    drive(to, false, true);
  }
  spineLower_ = targetJoint("SpineLower_jnt");
  hips_ = targetJoint("Hips_jnt");
  spineLowerOnHips_ = rest[hips_].inverseTransformPoint(rest[spineLower_].translation);
  drive(spineLower_, true, false);
  const nlohmann::json graph = nlohmann::json::parse(graphJson);
  const std::size_t chest = targetJoint("Chest_jnt");
  splines_.reserve(2);
  for (const char* middle : {"SpineMiddle_jnt", "SpineUpper_jnt"}) {
    const nlohmann::json node = splineNode(graph, std::string("spread_") + middle);
    const nlohmann::json& axis = node.at("tangentAxis");
    const std::size_t to = targetJoint(middle);
    // The lower spine and the chest are passed by address, so both must be up to date in the
    // target pose before execute runs. The axis gets w = 0 because it is a direction.
    splines_.emplace_back(&rest[to], &rest[spineLower_], &rest[chest], node.at("t").get<float>(),
                          glm::vec4(axis.at(0).get<float>(), axis.at(1).get<float>(), axis.at(2).get<float>(), 0.0f),
                          node.at("tangentPercentOfInitialLength").get<float>(), node.at("stable720Quats").get<bool>());
    drive(to, true, true);
  }
  struct Limb {
    const char* start;
    const char* end;
    const char* pole;
    const char* upper;
    const char* middle;
    const char* tip;
  };
  limbs_.reserve(4);
  for (const Limb& limb : {Limb{"RTRig_L_Shoulder", "RTRig_L_Wrist", "RTRig_Pelvis", "LeftArmUpper_jnt",
                                "LeftArmLower_jnt", "LeftHandWrist_jnt"},
                           Limb{"RTRig_L_Hip", "RTRig_L_Ankle", "RTRig_L_GroundBallPivot", "LeftLegUpper_jnt",
                                "LeftLegLower_jnt", "LeftFootAnkle_jnt"},
                           Limb{"RTRig_R_Shoulder", "RTRig_R_Wrist", "RTRig_Pelvis", "RightArmUpper_jnt",
                                "RightArmLower_jnt", "RightHandWrist_jnt"},
                           Limb{"RTRig_R_Hip", "RTRig_R_Ankle", "RTRig_R_GroundBallPivot", "RightLegUpper_jnt",
                                "RightLegLower_jnt", "RightFootAnkle_jnt"}}) {
    const std::size_t upper = targetJoint(limb.upper);
    const std::size_t middle = targetJoint(limb.middle);
    // Start, end and pole are read from the runtime rig's pose: the arms take the pelvis as pole,
    // the legs their own ground ball pivot. The upper joint is given by its rotation alone, which
    // is why only its rotation is marked as driven below.
    limbs_.emplace_back(&source_.jointTransforms[sourceJoint(limb.start)].translation, &rest[upper].rotation,
                        &rest[middle], rest[targetJoint(limb.tip)],
                        &source_.jointTransforms[sourceJoint(limb.end)].translation,
                        &source_.jointTransforms[sourceJoint(limb.pole)].translation);
    drive(upper, false, true);
    drive(middle, true, true);
  }
  for (const auto& [name, clamped] :
       {std::pair{"face_eyesClosed_L", false}, {"face_eyesClosed_R", false}, {"face_jawDrop", true}}) {
    const std::int32_t from = source->findFloatIndex(name);
    const std::int32_t to = target->findFloatIndex(name);
    if (from < 0 || to < 0) throw std::runtime_error(std::string("no float channel ") + name);
    channels_.push_back({static_cast<std::size_t>(from), static_cast<std::size_t>(to), clamped});
    // Marked once here, as retarget's channel loop writes just the value.
    target_.setMask.floatMask[static_cast<std::size_t>(to)] = 1;
  }
}

// The sign is checked before the cast, because -1 as std::size_t would become a huge index.
std::size_t DefaultRigPlainLoop::sourceJoint(const char* name) const {
  const std::int32_t joint = sourceHierarchy_->findJointIndex(name);
  if (joint < 0) throw std::runtime_error(std::string("the runtime rig has no joint ") + name);
  return static_cast<std::size_t>(joint);
}

std::size_t DefaultRigPlainLoop::targetJoint(const char* name) const {
  const std::int32_t joint = targetHierarchy_->findJointIndex(name);
  if (joint < 0) throw std::runtime_error(std::string("the avatar has no joint ") + name);
  return static_cast<std::size_t>(joint);
}

// Works in the object's own poses, so one instance cannot serve two calls at the same time.
void DefaultRigPlainLoop::retarget(const animation::Pose& in, animation::Pose& out) {
  source_.copyFrom(in);
  animation::blendAdditive(source_, *reproportion_, source_, 1.0f);
  source_.convertToSpace(animation::PoseSpace::Character);
  const math::Transform* const source = source_.jointTransforms.data();
  math::Transform* const target = target_.jointTransforms.data();
  for (const Follow& follow : follows_) target[follow.target] = source[follow.source].compose(follow.offset);
  for (const Turn& turn : turns_)
    target[turn.target].rotation = math::quatMultiply(source[turn.source].rotation, turn.offset);
  // Needs the hips placed by the follows above, and must precede the splines, which start from
  // this joint.
  target[spineLower_].translation = target[hips_].transformPoint(spineLowerOnHips_);
  for (runtime_rig::SplineConstraintNode& spline : splines_) spline.execute();
  // Comes after the turns, which write the upper joints' rotations that these nodes point to.
  for (runtime_rig::TwoJointIKConstraintNode& limb : limbs_) limb.execute();
  for (const Channel& channel : channels_) {
    // A jaw value of 1.4 becomes 1.0, while an eyelid value passes through even outside [0, 1].
    const float value = source_.floatValues[channel.source];
    target_.floatValues[channel.target] = channel.clamped ? std::clamp(value, 0.0f, 1.0f) : value;
  }
  animation::completeCharacterSpacePose(target_, *targetHierarchy_->defaultPose, &translationDriven_, &rotationDriven_);
  // The conversion to local space is done on the copy, so target_ stays in character space for the
  // next call's steps.
  out.copyFrom(target_);
  out.convertToSpace(animation::PoseSpace::Local);
}

}  // namespace bench_rigs
