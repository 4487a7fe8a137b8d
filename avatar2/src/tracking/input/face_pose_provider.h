#pragma once

#include <vector>

#include "kyxAvatar2TrackingRecords.h"
#include "tracking/input/polled_pose.h"

namespace input {

// The runtime's side of one host face pose record, shared by every entity bound to it.
class FacePoseProvider {
 public:
  explicit FacePoseProvider(const kyxAvatar2FacePoseProvider_& record) : record_(record) {}

  void update();
  PoseResult getPose(kyxAvatar2FacePose& out) const { return pose_.getPose(out); }
  bool isValid() const { return pose_.isValid(); }
  // With a valid pose and a list: the list becomes the 72 expression weights.
  bool copyExpressionWeights(std::vector<float>* weights) const;
  // Clamped to [0, 1].
  void setLipSyncBlendWeight(float weight);
  float getLipSyncBlendWeight() const { return lipSyncBlendWeight_; }

 private:
  kyxAvatar2FacePoseProvider_ record_;
  PolledPose<kyxAvatar2FacePose> pose_;
  float lipSyncBlendWeight_ = 0.0f;
};

}  // namespace input
