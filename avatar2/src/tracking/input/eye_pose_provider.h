#pragma once

#include "kyxAvatar2TrackingRecords.h"
#include "tracking/input/polled_pose.h"

namespace input {

// The runtime's side of one host eye pose record, shared by every entity bound to it.
class EyePoseProvider {
 public:
  explicit EyePoseProvider(const kyxAvatar2EyePoseProvider_& record) : record_(record) {}

  void update();
  PoseResult getPose(kyxAvatar2EyePose& out) const { return pose_.getPose(out); }
  bool isValid() const { return pose_.isValid(); }
  const kyxAvatar2EyePose& pose() const { return pose_.pose(); }

 private:
  kyxAvatar2EyePoseProvider_ record_;
  PolledPose<kyxAvatar2EyePose> pose_;
};

}  // namespace input
