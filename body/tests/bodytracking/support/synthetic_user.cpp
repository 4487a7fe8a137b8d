/*
 * Poses a built-in character and works out what a headset and two controllers worn by it would
 * report. A pose becomes model parameters, the parameters become a skeleton state, and the state
 * carries the device markers to their positions. The motion builders at the end string such
 * parameters into frames: holds label their frames with the pose, moves leave the label empty.
 */
#include "synthetic_user.h"

#include "bodytracking/builtin_body_models.h"
#include "bodytracking/tracker_kinematics.h"

#include <cmath>

namespace bodytest {

using namespace KYXBodyTracking;

SyntheticUser::SyntheticUser(BodyModelVersion version, float scale, const BodyTrackingConfig& config)
    : character_(loadBuiltinCharacter(builtinBodyModel(version))), scale_(scale) {
  // Set in the body because parameters() reads scale_, which is declared after markers_ and so
  // would not be initialised yet when an initialiser for markers_ ran.
  markers_ = buildMarkerDefinitions(character_, parameters({}), config);
}

// Names the character lacks are skipped, so a pose may list parameters that a model does not have.
// Heading and scale are written after the pose and win over entries of the same name. The scale
// parameter is a power of two: scale 1 gives 0, scale 2 gives 1.
kinetra::VectorXf SyntheticUser::parameters(const body_models::PoseValues& pose, float heading) const {
  kinetra::VectorXf p = kinetra::VectorXf::Zero(static_cast<Eigen::Index>(character_.parameterTransform.name.size()));
  auto set = [&](const std::string& name, float value) {
    const size_t index = character_.parameterTransform.getParameterIndex(name);
    if (index != kinetra::kInvalidIndex) p[static_cast<Eigen::Index>(index)] = value;
  };
  for (const auto& [name, value] : pose) set(name, value);
  set("root_rx", heading);
  set("scale_global", std::log2(scale_));
  // Lowering the hips lowers the body from the scaled floor up.
  const size_t ty = character_.parameterTransform.getParameterIndex("root_ty");
  if (ty != kinetra::kInvalidIndex) p[static_cast<Eigen::Index>(ty)] *= scale_;
  return p;
}

kinetra::SkeletonState SyntheticUser::state(const kinetra::VectorXf& parameters) const {
  return skeletonStateOf(character_, parameters);
}

TrackingInputs SyntheticUser::inputs(const kinetra::VectorXf& parameters) const {
  const kinetra::SkeletonState s = state(parameters);
  TrackingInputs result;
  for (MarkerType type : {MarkerType::Head, MarkerType::LeftHand, MarkerType::RightHand}) {
    const MarkerDefinition& m = markers_.at(type);
    TrackingInput input;
    input.position = jointTransform(s, m.jointIndex) * m.positionOffset;
    input.orientation = (s.jointState[static_cast<size_t>(m.jointIndex)].rotation * m.orientationOffset).normalized();
    input.confidence = 1.0f;
    result[type] = input;
  }
  return result;
}

kinetra::Vector3f SyntheticUser::jointPosition(const kinetra::VectorXf& parameters, const char* joint) const {
  return KYXBodyTracking::jointPosition(state(parameters), jointIndexOf(character_, joint));
}

// The height of the head marker, not of the head joint, so it includes the marker offset and the
// user's scale.
float SyntheticUser::headsetHeight() const {
  return inputs(parameters(body_models::plausiblePose("stand"))).at(MarkerType::Head).position.y();
}

float SyntheticUser::armLength() const {
  const kinetra::VectorXf p = parameters({});
  const kinetra::Vector3f l = jointPosition(p, "b_l_arm");
  return (l - jointPosition(p, "b_r_arm")).norm() * 0.5f + (l - jointPosition(p, "b_l_forearm")).norm() +
         (jointPosition(p, "b_l_forearm") - jointPosition(p, "b_l_wrist")).norm();
}

namespace {

void appendMove(const SyntheticUser& user, std::vector<MotionFrame>& frames, const body_models::PoseValues& from,
                const body_models::PoseValues& to, float fromHeading, float toHeading, int count) {
  // Starting at 1 leaves out the pose that the previous frames ended on; the last step reaches t =
  // 1. With 90 frames, i = 45 gives t = 0.5.
  for (int i = 1; i <= count; ++i) {
    // Eased so that the motion starts and ends at rest.
    const float t = 0.5f - 0.5f * std::cos(static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(count));
    frames.push_back({user.parameters(body_models::blendPoses(from, to, t), fromHeading + (toHeading - fromHeading) * t), "", false});
  }
}

void appendHold(const SyntheticUser& user, std::vector<MotionFrame>& frames, const std::string& pose, float heading, int count) {
  for (int i = 0; i < count; ++i)
    frames.push_back({user.parameters(body_models::plausiblePose(pose), heading), pose, i == count - 1});
}

}  // namespace

std::vector<MotionFrame> heldPose(const SyntheticUser& user, const std::string& pose, int frames, float heading) {
  std::vector<MotionFrame> result;
  appendHold(user, result, pose, heading, frames);
  return result;
}

std::vector<MotionFrame> scriptedMotion(const SyntheticUser& user, float holdSeconds) {
  // At the default half second a hold is 45 frames, so the script has 2070: 45 + 360 + 45 for
  // standing and turning, then 270 for each of the six poses.
  const int hold = static_cast<int>(holdSeconds * kFrameRate);
  const int move = static_cast<int>(kFrameRate);
  std::vector<MotionFrame> frames;
  const body_models::PoseValues& stand = body_models::plausiblePose("stand");
  appendHold(user, frames, "stand", 0.0f, hold);
  // A full turn on the spot, over four seconds.
  appendMove(user, frames, stand, stand, 0.0f, 2.0f * static_cast<float>(M_PI), 4 * move);
  // Heading falls from two pi to 0 here, which is the same facing, so the body does not jump
  // although the parameter does.
  appendHold(user, frames, "stand", 0.0f, hold);
  for (const char* pose : {"reach_forward", "reach_up", "reach_side", "tpose", "crouch", "sit"}) {
    appendMove(user, frames, stand, body_models::plausiblePose(pose), 0.0f, 0.0f, move);
    appendHold(user, frames, pose, 0.0f, hold);
    appendMove(user, frames, body_models::plausiblePose(pose), stand, 0.0f, 0.0f, move);
    appendHold(user, frames, "stand", 0.0f, hold);
  }
  return frames;
}

}  // namespace bodytest
