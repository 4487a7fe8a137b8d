/*
 * Moves lids and other masked channels with the gaze on avatars without the runtime rig.
 * Resolution looks up eight clips and, for each eye, an inner and an outer lid triple in the
 * resolver's hierarchy. Evaluation copies the incoming pose, takes the gaze from the eye pose
 * layer or else from setGazePercentages, damps it by how closed or widened the lids are, and adds
 * the clips. Limits on the lid pairs and masked channels come last, once both eyes have
 * contributed.
 */
#include "animation/layers/gaze_retargeting_layer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"
#include "animation/service/entity_input.h"
#include "animation/layers/eye_pose_provider_layer.h"
#include "animation/service/rig_state.h"
#include "animation/service/tracking_inputs.h"

namespace animation {
namespace {

enum Slot : std::size_t { kLookInward, kLookOutward, kLookUp, kLookDown };

// Per eye, in resolution order: up, down, then the look right and look left clips.
struct ClipName {
  std::size_t eye;
  Slot slot;
  const char* name;
};
// Inward is toward the other eye, so it is the look-right clip for the left eye (0) and the
// look-left clip for the right eye (1). Entries name their slot, so their order need not follow
// the enum.
constexpr std::array<ClipName, 8> kClipNames = {{
    {0, kLookUp, "retarget_eyes_look_up_l"},
    {0, kLookDown, "retarget_eyes_look_down_l"},
    {0, kLookInward, "retarget_eyes_look_right_l"},
    {0, kLookOutward, "retarget_eyes_look_left_l"},
    {1, kLookUp, "retarget_eyes_look_up_r"},
    {1, kLookDown, "retarget_eyes_look_down_r"},
    {1, kLookInward, "retarget_eyes_look_left_r"},
    {1, kLookOutward, "retarget_eyes_look_right_r"},
}};
constexpr MissingClipMessage kMissing{"GazeRetargetingLayer", "Gaze Retargeting: can't find animation clip %s."};
constexpr std::array<std::string_view, 2> kLidPrefixes = {"anim_left", "anim_right"};

// The comparison is false for NaN, which therefore becomes 0 instead of passing through as it
// would with std::clamp.
float limit01(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }

// Gives null for an unresolved or out-of-range index, which lets valueOf read such a channel as 0.
float* channel(Pose& pose, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < pose.floatValues.size()
             ? &pose.floatValues[static_cast<std::size_t>(index)]
             : nullptr;
}
float valueOf(Pose& pose, std::int32_t index) {
  const float* value = channel(pose, index);
  return value != nullptr ? *value : 0.0f;
}

// Scales a lid's close and lower-lid close down to a sum of 1 when they exceed it.
void limitLidClosing(Pose& pose, const LidChannelTriple& lid) {
  float* close = channel(pose, lid.close);
  float* lower = channel(pose, lid.lowerLidClose);
  if (close == nullptr || lower == nullptr) return;
  const float sum = *close + *lower;
  // Written negated so that a NaN sum also returns. Dividing both by the sum keeps their ratio:
  // 0.9 and 0.6 sum to 1.5 and become 0.6 and 0.4.
  if (!(sum > 1.0f)) return;
  *close /= sum;
  *lower /= sum;
  pose.setMask.floatMask[static_cast<std::size_t>(lid.close)] = 1;
  pose.setMask.floatMask[static_cast<std::size_t>(lid.lowerLidClose)] = 1;
}

}  // namespace

// The rig state is sampled once here. Resolution and evaluation both test it, so the layer keeps
// one mode for life.
GazeRetargetingLayer::GazeRetargetingLayer(const avatar::Entity* entity, const EyePoseProviderLayer* eyePoses,
                                           std::int32_t order)
    : MixerLayer(order, 1),
      input_(requireInputFacet()),
      entity_(entity),
      eyePoses_(eyePoses),
      runtimeRig_(isEntityAlive(entity) && hasResolvedRig(*entity)) {}

GazeRetargetingLayer::~GazeRetargetingLayer() = default;

void GazeRetargetingLayer::setGazePercentages(const GazePercentage& left, const GazePercentage& right) {
  gaze_ = {left, right};
}

void GazeRetargetingLayer::noteState(StepNotes& notes) const {
  notes.note(this, sizeof(*this));
  notes.note(mask_.jointMask.data(), mask_.jointMask.size());
  notes.note(mask_.floatMask.data(), mask_.floatMask.size());
}

void GazeRetargetingLayer::doStep(float) { KYX_NAMED_SCOPE("GazeRetargetingLayer::doStep"); }


void GazeRetargetingLayer::addLidTriple(EyeSlots& eye, const Hierarchy& hierarchy, std::string_view prefix,
                                        std::string_view part) {
  // All three channels must exist for the triple to be kept, but the loop goes on after a miss so
  // that each missing name is logged. Names are joined without separators, as in
  // "anim_leftInnerEyeClose".
  std::array<std::int32_t, 3> indices{};
  bool complete = true;
  constexpr std::array<std::string_view, 3> kParts = {"EyeOpenExtra", "EyeClose", "EyeLowerLidClose"};
  for (std::size_t k = 0; k < kParts.size(); ++k) {
    const std::string name = std::string(prefix).append(part).append(kParts[k]);
    indices[k] = hierarchy.findFloatIndex(name);
    if (indices[k] < 0) {
      KYX_LOG_AS(logger::Level::Error, "GazeRetargetingLayer",
          "Gaze Retargeting: can't find blendshape %.*s.", static_cast<int>(name.size()),
              name.data());
      complete = false;
    }
  }
  if (complete) eye.lids.push_back({indices[0], indices[1], indices[2]});
}

void GazeRetargetingLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  // The opposite of the gaze fixer's condition: with the runtime rig on, nothing is resolved and
  // the mask stays as constructed.
  if (runtimeRig_ || dynamic_cast<const IAvatarAssetResolver*>(resolver.get()) == nullptr) return;
  const std::shared_ptr<const Hierarchy> hierarchy = resolver->getHierarchy();
  if (!hierarchy) return;
  mask_ = PoseMask(static_cast<std::int32_t>(hierarchy->getJointCount()), hierarchy->getFloatCount());
  for (const ClipName& clip : kClipNames)
    resolveGazeClip(eyes_[clip.eye].clips[clip.slot], clip.name, resolver, mask_, kMissing);
  for (std::size_t e = 0; e < 2; ++e) {
    // Triples are appended, so resolving again without this would list each lid twice.
    eyes_[e].lids.clear();
    addLidTriple(eyes_[e], *hierarchy, kLidPrefixes[e], "Inner");
    addLidTriple(eyes_[e], *hierarchy, kLidPrefixes[e], "Outer");
  }
}

void GazeRetargetingLayer::applyEye(std::size_t e, const GazePercentage& gaze, Pose& out, PosePool& pool) const {
  const EyeSlots& eye = eyes_[e];
  float closure = 0.0f;
  float open = 0.0f;
  // Without lid triples the division below would be by zero; closure and open then stay 0 and the
  // gaze applies in full.
  if (!eye.lids.empty()) {
    for (const LidChannelTriple& lid : eye.lids) {
      // Closing is averaged over the lids while opening is summed. Two lids, each with close 0.4,
      // lower 0.2 and open extra 0.25, give closure 0.6 and open 0.5, hence lid = 0.6 * 0.4 =
      // 0.24.
      closure += valueOf(out, lid.close) + valueOf(out, lid.lowerLidClose);
      open += valueOf(out, lid.openExtra);
    }
    closure = limit01(closure / static_cast<float>(eye.lids.size()));
    open = limit01(open);
  }
  const float lid = (1.0f - 0.8f * open) * (1.0f - closure);
  const float vertical = lid * gaze.y;
  const float factor = (1.0f - 0.8f * std::fabs(vertical)) * lid;
  // Positive x means left, which is outward for the left eye but inward for the right, hence the
  // flipped sign. With factor 0.2 and x = 1 the left eye's outward clip and the right eye's inward
  // clip both get 0.2.
  const float horizontal = e == 0 ? factor * gaze.x : -factor * gaze.x;
  addClipAtPhase(eye.clips[kLookUp], vertical, out, mask_, pool, true);
  addClipAtPhase(eye.clips[kLookDown], -vertical, out, mask_, pool, true);
  addClipAtPhase(eye.clips[kLookOutward], horizontal, out, mask_, pool, true);
  addClipAtPhase(eye.clips[kLookInward], -horizontal, out, mask_, pool, true);
}

void GazeRetargetingLayer::doEvaluation(const PoseMask*, Pose& out, const Pose& in, PosePool& pool) {
  KYX_NAMED_SCOPE("GazeRetargetingLayer::doEvaluation");
  // Done before any return, so the incoming pose passes through whenever the layer has nothing to
  // add.
  in.copyIfCompatible(out);
  if (runtimeRig_) return;
  // Precedes the eye pose check, so the masked entries count as set even in frames without eye
  // poses.
  markMaskedEntriesSet(out, mask_);
  if (!isEntityAlive(entity_) || !eyePosesProvided(input_, *entity_)) return;
  std::array<GazePercentage, 2> gaze = gaze_;
  // The eye pose layer takes precedence over values given to setGazePercentages. Its angles come
  // as left x, left y, right x, right y.
  if (eyePoses_ != nullptr) {
    const std::array<float, 4> angles = eyePoses_->getNormalizedEyeAngles();
    gaze = {GazePercentage(angles[0], angles[1]), GazePercentage(angles[2], angles[3])};
  }
  applyEye(0, gaze[0], out, pool);
  applyEye(1, gaze[1], out, pool);
  // Waits for both eyes, since their clips can still change the closing channels, and precedes the
  // general limit so that the ratio comes from the full sums.
  for (const EyeSlots& eye : eyes_)
    for (const LidChannelTriple& lid : eye.lids) limitLidClosing(out, lid);
  limitMaskedChannelsToOne(out, mask_);
}

}  // namespace animation
