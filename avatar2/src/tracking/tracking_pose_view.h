#pragma once

#include <vector>

#include "tracking/tracking_skeleton_records.h"

namespace animation {
class Pose;
}

namespace tracking {

// A runtime pose in the host's form: local and character-space transforms and the
// hierarchy's parents. Kept between calls; rebuilt when the pose object changes or
// after markStale.
class TrackingPoseView {
 public:
  const kyxAvatar2TrackingPoseView& update(const animation::Pose& pose);
  void markStale() { current_ = false; }

 private:
  // One entry longer than the pose: entry 0 is the identity that roots refer to.
  std::vector<kyxAvatar2Transform> local_;
  std::vector<kyxAvatar2Transform> character_;
  const animation::Pose* builtFor_ = nullptr;
  bool current_ = false;
  kyxAvatar2TrackingPoseView view_{};
};

}  // namespace tracking
