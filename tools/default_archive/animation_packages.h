#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rig_skeleton.h"

// The runtime rig's hierarchy as a hierarchy asset buffer.
std::vector<std::uint8_t> rigHierarchyAsset(const RigSkeleton& rig);

// A clip asset of the runtime rig: the rest pose with some joints swinging and some
// face channels moving, sampled at 30 frames per second.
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
std::vector<std::uint8_t> rigClipAsset(const RigSkeleton& rig, const ClipDescription& clip);

// The clips the default archive carries.
std::vector<ClipDescription> defaultClips();
