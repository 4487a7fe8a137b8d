#include "tracking/body_tracking_context.h"

#include <string>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "logger/logger.h"
#include "tracking/body_provider_table.h"
#include "tracking/joint_type_names.h"
#include "tracking/tracking_conversions.h"

namespace tracking {

namespace {

constexpr kyxAvatar2Transform kIdentity{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
constexpr std::uint32_t kMaxJoints = 1024;

kyxAvatar2TrackingState initialState() {
  kyxAvatar2TrackingState state{};
  state.headsetTransform = kIdentity;
  state.controllerTransforms[0] = kIdentity;
  state.controllerTransforms[1] = kIdentity;
  state.input.controllerType = -1;
  state.input.controllerInactive[0] = 3;
  state.input.controllerInactive[1] = 3;
  state.handScales[0] = 1.0f;
  state.handScales[1] = 1.0f;
  return state;
}

// Logs the message once per run of refusals; answers whether the record was kept.
bool reportOnce(bool accepted, bool& refused, const char* message) {
  if (!accepted && !refused) KYX_LOG(logger::Level::Warn, "%s", message);
  refused = !accepted;
  return accepted;
}

}  // namespace

BodyTrackingContext::BodyTrackingContext(const kyxAvatar2TrackingDataContext& record)
    : record_(record), state_(initialState()) {}

BodyTrackingContext::~BodyTrackingContext() = default;

void BodyTrackingContext::update() {
  if (record_.trackingStateCallback == nullptr || !record_.trackingStateCallback(&state_, record_.context)) {
    stateValid_ = false;
    return;
  }
  if (!acceptState()) {
    if (stateValid_) KYX_LOG(logger::Level::Warn, "Invalid tracking state data.");
    stateValid_ = false;
    return;
  }
  stateValid_ = true;
  const auto jointCount = static_cast<std::uint32_t>(state_.jointCount);
  if (state_.skeletonVersion != lastSkeletonVersion_) {
    prepareSkeleton(jointCount);
    preparePose(jointCount);
    if (fetchSkeleton()) {
      rebuildHierarchy();
      lastSkeletonVersion_ = state_.skeletonVersion;
      skeletonValid_ = true;
    } else {
      skeletonValid_ = false;
    }
  }
  if (!skeletonValid_) return;
  preparePose(skeleton_.jointCount);
  skeleton_.restPose.scales[0] = state_.handScales[0];
  skeleton_.restPose.scales[1] = state_.handScales[1];
  poseValid_ = fetchPose();
  if (poseValid_) updateAnimationPose();
}

bool BodyTrackingContext::acceptState() {
  if (static_cast<std::uint32_t>(state_.jointCount) > kMaxJoints) return false;
  if (state_.headsetActive && !isValidTrackingTransform(state_.headsetTransform)) return false;
  for (int side = 0; side < 2; ++side) {
    if (state_.controllerActive[side] && !isValidTrackingTransform(state_.controllerTransforms[side])) return false;
  }
  return true;
}

void BodyTrackingContext::prepareSkeleton(std::uint32_t jointCount) {
  jointEntries_.resize(jointCount);
  skeleton_.joints = jointEntries_.data();
  skeleton_.jointCount = jointCount;
}

void BodyTrackingContext::preparePose(std::uint32_t jointCount) {
  jointTransforms_.resize(jointCount);
  kyxAvatar2TrackingPose& pose = skeleton_.restPose;
  pose.jointCount = jointCount;
  pose.state = 2;
  pose.transforms = jointTransforms_.data();
  pose.scales[0] = pose.scales[1] = 1.0f;
}

// The host may only fill the buffers it was handed: the counts and arrays stay as
// prepared, and every parent precedes its joint.
bool BodyTrackingContext::fetchSkeleton() {
  if (record_.skeletonCallback == nullptr || !record_.skeletonCallback(&skeleton_, record_.context)) return false;
  const auto prepared = static_cast<std::uint32_t>(jointEntries_.size());
  const bool intact = skeleton_.jointCount == prepared && skeleton_.joints == jointEntries_.data() &&
                      skeleton_.restPose.jointCount == prepared &&
                      skeleton_.restPose.transforms == jointTransforms_.data() && isValidTrackingSkeleton(skeleton_);
  return reportOnce(intact, skeletonRefused_, "Tracking skeleton refused: its joints or buffers are not the ones prepared.");
}

bool BodyTrackingContext::fetchPose() {
  kyxAvatar2TrackingPose& pose = skeleton_.restPose;
  if (record_.poseCallback == nullptr || !record_.poseCallback(&pose, record_.context)) return false;
  const bool intact = pose.jointCount == jointTransforms_.size() && pose.transforms == jointTransforms_.data();
  return reportOnce(intact, poseRefused_, "Tracking pose refused: its joints or buffer are not the ones prepared.");
}

void BodyTrackingContext::rebuildHierarchy() {
  std::vector<std::string> names(skeleton_.jointCount);
  for (std::uint32_t i = 0; i < skeleton_.jointCount; ++i) {
    const auto type = static_cast<std::uint32_t>(skeleton_.joints[i].jointType);
    names[i] = type <= 63 ? std::string(jointTypeName(type)) : std::to_string(i) + ": Unknown -- Unmapped to JointType";
  }
  hierarchy_ = createHierarchyFromSkeleton(skeleton_, "Body Tracking Provider Hierarchy", std::move(names));
  if (poseView_) poseView_->markStale();
}

void BodyTrackingContext::updateAnimationPose() {
  if (!hierarchy_) return;
  if (pose_ && pose_->hierarchy.lock() == hierarchy_ && pose_->jointTransforms.size() == skeleton_.jointCount) {
    updatePoseFromTrackingPose(*pose_, skeleton_.restPose);
    if (poseView_) poseView_->markStale();
    return;
  }
  pose_ = createPoseFromTrackingPose(skeleton_.restPose, hierarchy_);
}

const kyxAvatar2HandTrackingState* BodyTrackingContext::handTrackingState() const {
  return findBodyHandTrackingState(record_);
}

void BodyTrackingContext::getPose(kyxAvatar2TrackingPoseView& out) {
  if (!poseValid_ || !pose_) {
    out = kyxAvatar2TrackingPoseView{};
    return;
  }
  if (!poseView_) poseView_ = std::make_unique<TrackingPoseView>();
  out = poseView_->update(*pose_);
}

std::string_view BodyTrackingContext::jointName(std::int32_t index) const {
  if (!hierarchy_ || index < 0 || static_cast<std::uint64_t>(index) >= hierarchy_->getJointCount()) return {};
  return hierarchy_->indexer.jointNames[static_cast<std::size_t>(index)];
}

}  // namespace tracking
