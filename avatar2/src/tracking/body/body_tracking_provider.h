#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <optional>
#include <vector>

#include "kyxAvatar2/kyxAvatar2_Body.h"
#include "tracking/body/provider_status.h"
#include "tracking/body/rest_pose_behavior.h"
#include "core/events/event_declaration.h"
#include "tracking/body_provider_table.h"
#include "tracking/tracking_records.h"
#include "tracking/tracking_skeleton_records.h"

namespace avatar::tasks {
class ITaskSystem;
}

namespace tracking {

// Turns the host's headset, controller and hand tracking into full-body poses through
// a context of the body library, and hands them to entities through the three
// callbacks of a tracking data context. With the run-async flag the pose query runs as
// a task on the real-time worker and the pose handed out lags one query behind.
class BodyTrackingProvider {
 public:
  // Throws BodyException when the library refuses the options, the context or the hip lock.
  BodyTrackingProvider(std::int32_t flags, avatar::tasks::ITaskSystem& tasks);
  ~BodyTrackingProvider();
  BodyTrackingProvider(const BodyTrackingProvider&) = delete;
  BodyTrackingProvider& operator=(const BodyTrackingProvider&) = delete;

  bool feedInput();
  kyxBodyStatus getPose(kyxBodyPoseV3& out);
  bool getSkeleton(kyxAvatar2TrackingSkeleton& skeleton);
  bool updateTrackingState(kyxAvatar2TrackingState& state);
  bool fillTrackingPose(kyxAvatar2TrackingPose& pose);
  kyxBodyStatus restartTracking();
  void setOffset(std::int32_t kind, const kyxAvatar2Transform& offset);

  void setHandTrackingContext(const kyxAvatar2HandTrackingDataContext& context);
  void setInputControlContext(const kyxAvatar2InputControlContext& context) { controlContext_ = context; }
  void setInputTrackingContext(const kyxAvatar2InputTrackingContext& context) { trackingContext_ = context; }
  void setClampSettings(const kyxAvatar2InputTrackingClampSettings& settings) { clamp_ = settings; }
  void setRestBehaviorEnabled(bool enabled) { restEnabled_ = enabled; }
  RestPoseBehavior& restPoseBehavior() { return rest_; }

  // Fills the record with this provider's callbacks and the handle, and pairs it with
  // the provider so that entities bound with it find the hand tracking state.
  void initializeDataContext(kyxAvatar2TrackingDataContext& record, void* handle);
  const kyxAvatar2HandTrackingState& handTrackingState() const { return data_.handTrackingState; }

  static bool trackingStateCallback(kyxAvatar2TrackingState* state, void* context);
  static bool skeletonCallback(kyxAvatar2TrackingSkeleton* skeleton, void* context);
  static bool poseCallback(kyxAvatar2TrackingPose* pose, void* context);

 private:
  template <class Record>
  struct Staged {
    kyxBodyStatus status = 0;
    Record record{};
    bool pending = false;
  };

  void readHostInputs();
  void clampControllers();
  void readHandReports();
  kyxBodyThreePointInput threePointInput() const;
  kyxBodyHandTrackingInput handInput(const kyxBodyThreePointInput& threePoint) const;
  void applyPending();
  void waitForPoseTask();
  void sendModeEvents(int side, std::int32_t mode);

  kyxBodyOptions options_{};
  kyxBodyHandle context_ = 0;
  CallRecord<decltype(&body_shim::FeedInput)> feed_{&body_shim::FeedInput, "kyxBody_FeedInput"};
  CallRecord<decltype(&body_shim::GetSkeletonV3)> skeletonCall_{&body_shim::GetSkeletonV3, "kyxBody_GetSkeletonV3"};
  CallRecord<decltype(&body_shim::GetPoseV3)> poseCall_{&body_shim::GetPoseV3, "kyxBody_GetPoseV3"};
  CallRecord<decltype(&body_shim::RestartTracking)> restart_{&body_shim::RestartTracking, "kyxBody_RestartTracking"};
  CallRecord<decltype(&body_shim::SetOffset)> offsetCall_{&body_shim::SetOffset, "kyxBody_SetOffset"};
  bool runAsync_ = false;
  std::array<Staged<kyxBodyTransform>, 5> offsets_{};
  Staged<kyxBodyThreePointInput> threePoint_;
  Staged<kyxBodyHandTrackingInput> hand_;
  kyxBodyStatus frontSkeletonStatus_ = 0;
  kyxBodySkeletonV3 frontSkeleton_{};
  std::future<void> poseTask_;
  kyxBodyStatus frontPoseStatus_ = 0;
  kyxBodyPoseV3 frontPose_{};
  kyxBodyStatus backPoseStatus_ = 0;
  kyxBodyPoseV3 backPose_{};
  avatar::tasks::ITaskSystem& tasks_;
  kyxBodySkeletonV3 skeletonBuffer_{};
  std::vector<std::int32_t> jointOrder_;
  kyxBodyPoseV3 currentPose_{};
  kyxAvatar2HandTrackingDataContext handContext_{};
  BodyProviderData data_;
  std::uint64_t handReports_ = 0;
  std::int32_t poseFailures_ = 0;
  std::int32_t feedFailures_ = 0;
  bool skeletonRefused_ = false;
  kyxAvatar2InputControlState controlState_{};
  kyxAvatar2InputControlContext controlContext_{};
  kyxAvatar2InputTrackingState trackingState_{};
  kyxAvatar2InputTrackingContext trackingContext_{};
  kyxAvatar2InputTrackingClampSettings clamp_{0, {}, 1.2f, 0, {}, 1.75f};
  bool restEnabled_ = false;
  RestPoseBehavior rest_;
  events::EventDeclaration onTrackingLost_;
  events::EventDeclaration onTrackingFound_;
  events::EventDeclaration onBeginHandTracking_;
  events::EventDeclaration onBeginControllerTracking_;
  std::array<std::int32_t, 2> modes_{0, 0};
  std::optional<kyxAvatar2TrackingDataContext> paired_;
};

}  // namespace tracking
