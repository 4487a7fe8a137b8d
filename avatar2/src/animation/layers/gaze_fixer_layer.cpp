/*
 * Bends each eye's surroundings toward its gaze by adding directional clips to the pose already in
 * the output. Asset resolution fills the clip slots, channel indices and mask from the runtime
 * rig; evaluation then reads the lid and brow channels, damps the gaze by them and turns the
 * result into clip phases. The gaze comes from setGazePercentages and stays until the next call.
 * Steps do no work here.
 */
#include "animation/layers/gaze_fixer_layer.h"

#include <algorithm>
#include <cmath>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "animation/service/entity_input.h"
#include "animation/service/tracking_inputs.h"
#include "animation/service/rig_state.h"

namespace animation {
namespace {

// The values index the columns of kClipNames and the clips of EyeSlots, so all three must keep one
// order.
enum Slot : std::size_t { kLookDown, kLookLeft, kLookRight, kLookUp };
// Must match the column order of kChannelNames, since resolution stores each index by column.
enum Channel : std::size_t { kEyesClosed, kLidTightener, kInnerBrowRaiser, kUpperLidRaiser, kCheekRaiser };

constexpr std::array<std::array<const char*, 4>, 2> kClipNames = {{
    {"gazeFixup_L_lookDown", "gazeFixup_L_lookLeft", "gazeFixup_L_lookRight", "gazeFixup_L_lookUp"},
    {"gazeFixup_R_lookDown", "gazeFixup_R_lookLeft", "gazeFixup_R_lookRight", "gazeFixup_R_lookUp"},
}};
constexpr std::array<std::array<const char*, 5>, 2> kChannelNames = {{
    {"face_eyesClosed_L", "face_lidTightener_L", "face_innerBrowRaiser_L", "face_upperLidRaiser_L",
     "face_cheekRaiser_L"},
    {"face_eyesClosed_R", "face_lidTightener_R", "face_innerBrowRaiser_R", "face_upperLidRaiser_R",
     "face_cheekRaiser_R"},
}};

constexpr MissingClipMessage kMissing{"GazeFixerLayer", "Gaze Fixer Layer: can't find animation clip %s."};

}  // namespace

// The rig state is read once here and decides for the layer's lifetime whether it resolves and
// evaluates. The alive check comes first because the entity is dereferenced after it.
GazeFixerLayer::GazeFixerLayer(const avatar::Entity* entity, std::int32_t order)
    : MixerLayer(order, 0),
      runtimeRig_(isEntityAlive(entity) && hasResolvedRig(*entity)),
      input_(requireInputFacet()),
      entity_(entity) {}

GazeFixerLayer::~GazeFixerLayer() = default;

void GazeFixerLayer::setGazePercentages(const GazePercentage& left, const GazePercentage& right) {
  gaze_ = {left, right};
}

float GazeFixerLayer::eyelidClosure(const Pose& pose, const EyeSlots& eye) {
  return 0.13f * channelValue(pose, eye.channels[kLidTightener]) +
         sampleCurve10(kEyesClosedCurve, pose, eye.channels[kEyesClosed]);
}

void GazeFixerLayer::doStep(float) { KYX_NAMED_SCOPE("GazeFixerLayer::doStep"); }


void GazeFixerLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  if (!runtimeRig_ || dynamic_cast<const IAvatarAssetResolver*>(resolver.get()) == nullptr) return;
  // Channel indices and mask sizes come from the runtime rig's hierarchy, not from the resolver's.
  const std::shared_ptr<const Hierarchy> rig = getRtRigHierarchy();
  if (!rig) return;
  // Sized before the clips are resolved, because each of those calls takes the mask.
  mask_ = PoseMask(static_cast<std::int32_t>(rig->getJointCount()), rig->getFloatCount());
  for (std::size_t e = 0; e < 2; ++e) {
    for (std::size_t s = 0; s < 4; ++s)
      resolveGazeClip(eyes_[e].clips[s], kClipNames[e][s], resolver, mask_, kMissing);
    for (std::size_t c = 0; c < 5; ++c) eyes_[e].channels[c] = rig->findFloatIndex(kChannelNames[e][c]);
  }
}

void GazeFixerLayer::applyEye(std::size_t e, const GazePercentage& gaze, Pose& out, PosePool& pool) const {
  const EyeSlots& eye = eyes_[e];
  const EyeSlots& other = eyes_[1 - e];
  // The lid tightener counts twice, 0.585 here and 0.13 inside eyelidClosure. With the cheek
  // raiser also at 1 the sum is 0.925 before any eye closing, so the clamp is needed to keep 1 -
  // closure from turning negative and reversing the gaze.
  const float closure = std::clamp(0.585f * channelValue(out, eye.channels[kLidTightener]) +
                                       0.21f * channelValue(out, eye.channels[kCheekRaiser]) +
                                       eyelidClosure(out, eye),
                                   0.0f, 1.0f);
  // The other eye's upper lid counts too, through its own weaker curve.
  const float raise = sampleCurve10(kInnerBrowCurve, out, eye.channels[kInnerBrowRaiser]) +
                      sampleCurve10(kUpperLidCurve, out, eye.channels[kUpperLidRaiser]) +
                      sampleCurve10(kOtherUpperLidCurve, out, other.channels[kUpperLidRaiser]);
  // With raise 0.5 and closure 0.5, lid is 0.6 * 0.5 = 0.3. A gaze of (1, 1) then gives vertical
  // 0.3 and horizontal (1 - 0.24) * 0.3 = 0.228, so looking up or down also narrows the sideways
  // part.
  const float lid = (1.0f - 0.8f * raise) * (1.0f - closure);
  const float vertical = lid * gaze.y;
  const float horizontal = (1.0f - 0.8f * std::fabs(vertical)) * lid * gaze.x;
  // Opposite clips get the same value with opposite signs, so at most one of each pair has a
  // positive phase. Positive y looks up and positive x looks left.
  addClipAtPhase(eye.clips[kLookUp], vertical, out, mask_, pool, false);
  addClipAtPhase(eye.clips[kLookDown], -vertical, out, mask_, pool, false);
  addClipAtPhase(eye.clips[kLookLeft], horizontal, out, mask_, pool, false);
  addClipAtPhase(eye.clips[kLookRight], -horizontal, out, mask_, pool, false);
}

void GazeFixerLayer::doEvaluation(const PoseMask*, Pose& out, const Pose&, PosePool& pool) {
  KYX_NAMED_SCOPE("GazeFixerLayer::doEvaluation");
  // Returning before the mask is marked leaves the output exactly as it was.
  if (!runtimeRig_ || !isEntityAlive(entity_) || !eyePosesProvided(input_, *entity_)) return;
  markMaskedEntriesSet(out, mask_);
  applyEye(0, gaze_[0], out, pool);
  applyEye(1, gaze_[1], out, pool);
  // Runs after both eyes, so that it covers the sum of their clips.
  limitMaskedChannelsToOne(out, mask_);
}

}  // namespace animation
