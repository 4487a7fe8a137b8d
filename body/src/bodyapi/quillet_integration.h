// The hand synthesis inside a body-tracking context: feeds the input-frame manager and the
// hand-pose synthesis from the caller's hand-tracking or controller input, and hands back
// the head and wrist poses, which hands are synthetic or hidden, the weight the tracker
// gives synthetic inputs, and the finger rotations. Works in coordinate system 3.
#pragma once

#include "bodyapi/quillet_config.h"
#include "kyxBodyRecords.h"
#include "quillet/hand_pose_synthesis.h"
#include "quillet/input_frame_manager.h"

#include <cstddef>
#include <cstdint>

namespace KYXBody {

quillet::Pose toQuilletPose(const kyxBodyTransform& transform, int32_t system);
kyxBodyTransform fromQuilletPose(const quillet::Pose& pose, int32_t system);

struct QuilletHandFlags {
  uint8_t synthetic[2];
  uint8_t hidden[2];
  float weight;
};

struct StridedRotations {
  float* first;
  size_t count;
  size_t stride;  // bytes
};

class KYXBodyQuilletIntegration {
 public:
  KYXBodyQuilletIntegration();

  const QuilletSyntheticPoseConfig& getConfig() const { return config_; }
  bool setConfig(const QuilletSyntheticPoseConfig& config);
  // A controller-route input state out of range throws std::out_of_range.
  void updateFromHandInput(const kyxBodyHandTrackingInput& input, int32_t system, float elapsed);
  void updateFromControllerInput(const kyxBodyThreePointInput& input, int32_t system, float elapsed);
  void getHeadPose(kyxBodyTransform& out, int32_t system) const;
  void getWristPose(kyxBodyTransform& out, int hand, int32_t system) const;
  bool isHandSynthetic(int hand) const;
  bool isHandHidden(int hand) const;
  QuilletHandFlags getHandFlags(float nearWeight, float farWeight) const;
  uint64_t getSkeletonChangeCount() const { return changeCount_; }
  void SetSkeleton(const kyxBodySkeleton& skeleton, uint64_t changeCount, const kyxBodyTransform& rootOffset,
                   int32_t system);
  // 34 rotations, left hand joints 2-18 then right; another count writes nothing and answers 0.
  size_t getHandJointRotations(const StridedRotations& out, int32_t system) const;
  const quillet::HandPoseSynthesis& getHandPoseSynthesis() const { return synthesis_; }

 private:
  void ApplyConfig();
  void ensureArmLength();
  void buildHandSkeleton(int hand, const kyxBodyHandTrackingInput& input);
  void feedHand(int hand, const kyxBodyHandTrackingInput& input, int32_t system, float elapsed);
  void fadeHandRotations(int hand);

  QuilletSyntheticPoseConfig config_;
  quillet::Pose handSkeletons_[2][quillet::kFrameJointCount];
  quillet::Quat fingerRotations_[2][19];
  quillet::InputFrameManager manager_;
  quillet::HandPoseSynthesis synthesis_;
  uint64_t changeCount_ = 0;
};

}  // namespace KYXBody
