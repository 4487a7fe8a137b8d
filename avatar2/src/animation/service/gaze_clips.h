#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

namespace animation {

class IAssetResolver;
struct NamedClipRef;
class Pose;
class PoseMask;
class PosePool;

// 11 points of a curve over channel values 0, 0.1, ..., 1.0.
using Curve10 = std::array<float, 11>;

// The curve at the channel's value in the pose, interpolated between its points (values
// outside [0, 1] extend the end segments); 0 for index -1 or a channel not set.
float sampleCurve10(const Curve10& curve, const Pose& pose, std::int32_t channel);

// Samples the slot's clip at the phase limited to [0, 1] (NaN gives 0) under the mask
// and adds it onto the output at weight 1. Answers whether the clip sampled; a slot
// without a clip adds nothing. `addUnsampled` adds the pool pose even when sampling failed.
bool addClipAtPhase(const NamedClipRef& slot, float phase, Pose& out, const PoseMask& mask, PosePool& pool,
                    bool addUnsampled);

// Names the slot and resolves it; a found clip's float channels join the mask's float
// part, a missing one is logged under the source with the format (which takes the name).
struct MissingClipMessage {
  const char* source;
  const char* format;
};
void resolveGazeClip(NamedClipRef& slot, const char* name, const std::shared_ptr<IAssetResolver>& resolver,
                     PoseMask& mask, const MissingClipMessage& missing);

// The value of a float channel of the pose, 0 for index -1 or a channel not set.
float channelValue(const Pose& pose, std::int32_t channel);

// Marks set in the pose every joint and float channel the mask includes.
void markMaskedEntriesSet(Pose& pose, const PoseMask& mask);
// Limits every float channel the mask includes to at most 1.
void limitMaskedChannelsToOne(Pose& pose, const PoseMask& mask);

using GazePercentage = glm::vec2;

}  // namespace animation
