/*
 * Helpers for clips and curves driven by float channels of a pose. Resolving a clip adds its float
 * channels to a shared mask; that mask then limits sampling, and decides which entries are marked
 * set and which channels are capped. Channel reads go through one lookup that treats an unset
 * channel as absent.
 */
#include "animation/service/gaze_clips.h"

#include <algorithm>
#include <cmath>

#include "animation/clip.h"
#include "animation/flagged_entries.h"
#include "animation/named_clip_ref.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/pose_pool.h"
#include "core/profiling/source_log.h"

namespace animation {

namespace {

// The channel's value when the pose has it set.
const float* setChannel(const Pose& pose, std::int32_t channel) {
  // The index is checked against both the values and the set flags, as the two arrays are sized
  // separately.
  if (channel < 0) return nullptr;
  const auto index = static_cast<std::size_t>(channel);
  if (index >= pose.floatValues.size() || index >= pose.setMask.floatMask.size()) return nullptr;
  return pose.setMask.floatMask[index] != 0 ? &pose.floatValues[index] : nullptr;
}

}  // namespace

float channelValue(const Pose& pose, std::int32_t channel) {
  const float* value = setChannel(pose, channel);
  return value != nullptr ? *value : 0.0f;
}

float sampleCurve10(const Curve10& curve, const Pose& pose, std::int32_t channel) {
  const float* value = setChannel(pose, channel);
  if (value == nullptr) return 0.0f;
  // A value of 0.37 gives s = 3.7, i = 3 and t = 0.7, so the result is 0.3 * curve[3] + 0.7 *
  // curve[4]. Clamping i to 9 keeps lower + 1 inside the 11 points: 1.0 gives t = 1 and exactly
  // curve[10], while 1.2 gives t = 3 and extends the last segment.
  const float s = 10.0f * *value;
  const float i = std::clamp(std::floor(s), 0.0f, 9.0f);
  const float t = s - i;
  const auto lower = static_cast<std::size_t>(i);
  return (1.0f - t) * curve[lower] + t * curve[lower + 1];
}

bool addClipAtPhase(const NamedClipRef& slot, float phase, Pose& out, const PoseMask& mask, PosePool& pool,
                    bool addUnsampled) {
  if (!slot.clip) return false;
  // Written as a greater-than test because a comparison with NaN is false, which sends NaN to 0.
  const float limited = phase > 0.0f ? std::min(phase, 1.0f) : 0.0f;
  std::unique_ptr<Pose> sample = pool.acquire();
  const bool sampled = slot.clip->sample(limited, *sample, &mask);
  // The return value reports the sampling alone, so with addUnsampled the output may have changed
  // although the answer is false.
  if (sampled || addUnsampled) blendAdditive(out, *sample, out, 1.0f);
  pool.release(std::move(sample));
  return sampled;
}

void resolveGazeClip(NamedClipRef& slot, const char* name, const std::shared_ptr<IAssetResolver>& resolver,
                     PoseMask& mask, const MissingClipMessage& missing) {
  // Overwriting the slot drops the clip it held. The mask only gains flags, so several clips can
  // share one, and channels of a replaced clip stay in it.
  slot = NamedClipRef(std::string(name));
  slot.resolve(resolver);
  if (!slot.clip) {
    KYX_LOG_AS(logger::Level::Error, missing.source, missing.format, name);
    return;
  }
  const std::size_t count = std::min(slot.clip->floatFlags.size(), mask.floatMask.size());
  for (std::size_t f = 0; f < count; ++f)
    if (slot.clip->floatFlags[f] != 0) mask.floatMask[f] = 1;
}

void markMaskedEntriesSet(Pose& pose, const PoseMask& mask) {
  std::uint8_t* jointsSet = pose.setMask.jointMask.data();
  // This only raises flags; values stay as they are, and flags outside the mask are left alone.
  forEachFlagged(mask.jointMask.data(), nullptr, std::min(mask.jointMask.size(), pose.setMask.jointMask.size()),
                 [&](std::size_t j) { jointsSet[j] = 1; });
  std::uint8_t* floatsSet = pose.setMask.floatMask.data();
  forEachFlagged(mask.floatMask.data(), nullptr, std::min(mask.floatMask.size(), pose.setMask.floatMask.size()),
                 [&](std::size_t f) { floatsSet[f] = 1; });
}

void limitMaskedChannelsToOne(Pose& pose, const PoseMask& mask) {
  const std::size_t floats = std::min(mask.floatMask.size(), pose.floatValues.size());
  // The set flags are not consulted, and there is no lower limit, so negative values pass through.
  for (std::size_t f = 0; f < floats; ++f)
    if (mask.floatMask[f] != 0 && pose.floatValues[f] > 1.0f) pose.floatValues[f] = 1.0f;
}

}  // namespace animation
