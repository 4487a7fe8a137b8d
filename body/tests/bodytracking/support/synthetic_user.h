#pragma once

#include "bodytracking/body_tracking_config.h"
#include "bodytracking/marker_definitions.h"
#include "bodytracking/tracking_input.h"

#include "body_poses.h"

#include "kinetra/character.h"

#include <string>
#include <vector>

namespace bodytest {

// A user made of a built-in body model, optionally scaled, whose headset and
// controllers sit on it through the configuration's marker offsets.
class SyntheticUser {
 public:
  explicit SyntheticUser(KYXBodyTracking::BodyModelVersion version, float scale = 1.0f,
                         const KYXBodyTracking::BodyTrackingConfig& config = {});

  // The model parameters of a pose turned by heading (radians about the vertical).
  kinetra::VectorXf parameters(const body_models::PoseValues& pose, float heading = 0.0f) const;
  kinetra::SkeletonState state(const kinetra::VectorXf& parameters) const;
  // Head, left and right device poses, all tracked (confidence 1).
  KYXBodyTracking::TrackingInputs inputs(const kinetra::VectorXf& parameters) const;
  kinetra::Vector3f jointPosition(const kinetra::VectorXf& parameters, const char* joint) const;

  const kinetra::Character& character() const { return character_; }
  float headsetHeight() const;  // standing
  float armLength() const;      // half the shoulders, upper arm and forearm

 private:
  kinetra::Character character_;
  KYXBodyTracking::MarkerDefinitions markers_;
  float scale_;
};

// One frame of a scripted motion at 90 Hz.
struct MotionFrame {
  kinetra::VectorXf parameters;
  // The pose being held, or empty while moving between poses.
  std::string heldPose;
  // True on the last frame of a hold.
  bool endOfHold = false;
};

// Stand, turn once around, reach forward, up and sideways, T-pose, crouch and sit,
// each pose held for holdSeconds and reached in a second.
std::vector<MotionFrame> scriptedMotion(const SyntheticUser& user, float holdSeconds = 0.5f);
// The pose by name held still for a number of frames.
std::vector<MotionFrame> heldPose(const SyntheticUser& user, const std::string& pose, int frames, float heading = 0.0f);

inline constexpr float kFrameRate = 90.0f;

}  // namespace bodytest
