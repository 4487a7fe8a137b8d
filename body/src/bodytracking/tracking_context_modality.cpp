/*
 * Implements two light contexts that do not solve for a pose. The modality context feeds each
 * input to a detector and stores the answer for its accessor, leaving the pose output untouched.
 * The static baseline does its work in initialize, where it turns the default model's rest pose
 * into output joints, and each update then just copies them out.
 */
#include "bodytracking/tracking_context_modality.h"

#include "bodytracking/body_ik_tracker.h"
#include "bodytracking/tracker_kinematics.h"

#include <algorithm>

namespace KYXBodyTracking {

int32_t KYXBodyTrackingContextModality::initialize() {
  detector_ = std::make_unique<ModalityDetector>(bestModalityDetectorSettings());
  return kResultOk;
}

// Dropping the detector discards whatever it had gathered from earlier inputs.
int32_t KYXBodyTrackingContextModality::reset() {
  detector_.reset();
  return initialize();
}

bool KYXBodyTrackingContextModality::calibrateBodyScale(const ThreePointInput&) {
  resetCalibration();
  return true;
}

int32_t KYXBodyTrackingContextModality::update(BodyPoseOutput&, SolverDebugRecord&, const ThreePointInput& input, bool,
                                               const TrackingSpaceTransform&) {
  // Lets update work without a prior initialize.
  if (!detector_) initialize();
  detector_->update(input);
  modality_ = detector_->modality();
  return kResultOk;
}

int32_t KYXBodyTrackingContextStaticBaseline::initialize() {
  const BodyTrackingConfig config;
  kinetra::Character character;
  {
    BodyIKTracker tracker(config);
    character = tracker.character();
  }
  // One zero per model parameter, so the vector fits the character's transform.
  const kinetra::SkeletonState rest =
      skeletonStateOf(character, kinetra::VectorXf::Zero(static_cast<Eigen::Index>(character.parameterTransform.name.size())));
  const auto& names = outputJointNames(BodyModelVersion::SUPERSIMPLE);
  for (int id = 0; id < kOutputJointCount; ++id) {
    OutputJoint& joint = pose_.joints[id];
    const int64_t index = jointIndexOf(character, names[static_cast<size_t>(id)]);
    // Cleared before the lookup, so a joint the skeleton lacks holds no values from an earlier
    // run.
    joint = OutputJoint{};
    joint.status = 2;
    if (index < 0) continue;
    const kinetra::JointState& state = rest.jointState[static_cast<size_t>(index)];
    std::copy_n(state.translation.data(), 3, joint.position);
    // Eigen stores quaternion coefficients as x, y, z, w, the order the record uses.
    std::copy_n(state.rotation.coeffs().data(), 4, joint.orientation);
  }
  return kResultOk;
}

bool KYXBodyTrackingContextStaticBaseline::calibrateBodyScale(const ThreePointInput&) {
  resetCalibration();
  return true;
}

int32_t KYXBodyTrackingContextStaticBaseline::update(BodyPoseOutput& out, SolverDebugRecord&, const ThreePointInput&, bool,
                                                     const TrackingSpaceTransform&) {
  // Copies the joints alone; callerWord, confidence and cause keep the caller's values.
  std::copy(std::begin(pose_.joints), std::end(pose_.joints), std::begin(out.joints));
  return kResultOk;
}

}  // namespace KYXBodyTracking
