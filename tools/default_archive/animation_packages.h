#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rig_skeleton.h"

// A skeleton as a hierarchy asset buffer.
std::vector<std::uint8_t> hierarchyAsset(const Skeleton& skeleton);

// A clip asset of the skeleton (the runtime rig for runtime-rig clips): the rest pose
// with some joints swinging and some float channels moving, sampled at 30 frames per
// second.
struct ClipMotion {
  std::string joint;  // swings about the joint's own z axis
  float amplitude;    // radians
};
struct ChannelMotion {
  std::string channel;
  float peak;  // reached halfway through the clip
};
struct ClipDescription {
  std::string name;
  float seconds;
  std::vector<ClipMotion> joints;
  std::vector<ChannelMotion> channels;
};
std::vector<std::uint8_t> clipAsset(const Skeleton& skeleton, const ClipDescription& clip);

// The clips the default archive carries.
std::vector<ClipDescription> defaultClips();

// A single-frame clip of the skeleton: the rest pose with some joints turned and some
// float channels at a value; an additive one holds only those changes.
struct JointTurn {
  std::string joint;
  float angle;  // radians about the joint's own z axis
};
struct PoseDescription {
  std::string name;
  bool additive;
  std::vector<JointTurn> joints;
  std::vector<ChannelMotion> channels;  // the value each channel holds
};
std::vector<std::uint8_t> poseClipAsset(const Skeleton& skeleton, const PoseDescription& pose);

// The default avatar's own poses: the mood faces, the viseme mouths and hand poses.
std::vector<PoseDescription> defaultAvatarPoses();
// The "mood" state machine: the mood's face at rest and while speaking, blended by
// "speaking", and "changeMood" fading to the new mood's pair.
std::string moodStateMachineJson();
