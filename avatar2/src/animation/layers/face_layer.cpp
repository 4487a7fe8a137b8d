/*
 * Builds a face from child layers and decides on each step how much they count. Provided face
 * poses take over from mood and blinking, and provided eye poses switch on the eye layer; without
 * eye poses the gaze clips are weighted from the legacy eye angles. These choices are made before
 * the children step, so that they act in the same frame. While the runtime rig is on and a
 * hierarchy is resolved, evaluation is limited to the eye joints and face channels.
 */
#include "animation/layers/face_layer.h"

#include "animation/asset_resolver.h"
#include "animation/hash_name.h"
#include "animation/hierarchy.h"
#include "animation/pose_operations.h"
#include "animation/pose_pool.h"
#include "animation/layers/clip_layer.h"
#include "animation/layers/mood_layer.h"
#include "animation/layers/avatar_viseme_layer.h"
#include "animation/layers/blink_layer.h"
#include "animation/service/entity_input.h"
#include "animation/layers/eye_pose_provider_layer.h"
#include "animation/service/face_channels.h"
#include "animation/layers/face_pose_provider_layer.h"
#include "animation/layers/gaze_retargeting_layer.h"
#include "animation/service/rig_state.h"
#include "animation/service/tracking_inputs.h"
#include "behavior/legacy/legacy_behavior_component.h"
#include "entities/animation_input_data_component.h"
#include "entities/entity.h"

namespace animation {
namespace {

// The joints and channels the face layer writes while the runtime rig is on.
const std::array<std::uint64_t, 2> kMaskJointHashes = {hashNameCStr("RTRig_L_Eye", kStandardSeed),
                                                       hashNameCStr("RTRig_R_Eye", kStandardSeed)};
const std::array<std::uint64_t, kFaceChannelCount> kMaskChannelHashes = [] {
  std::array<std::uint64_t, kFaceChannelCount> hashes{};
  for (std::size_t i = 0; i < kFaceChannelCount; ++i)
    hashes[i] = hashName(kFaceChannelNames[i].data(), static_cast<std::int32_t>(kFaceChannelNames[i].size()),
                         kStandardSeed);
  return hashes;
}();

// Limited to [0, 1]; NaN gives 0.
float clamp01(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }

// Names the hierarchy lacks arrive as a negative index and are ignored.
void setEntry(std::vector<std::uint8_t>& mask, std::int32_t index) {
  if (index >= 0 && static_cast<std::size_t>(index) < mask.size()) mask[static_cast<std::size_t>(index)] = 1;
}

}  // namespace

// Returns weights for pitch against the up limit, pitch against the down limit, then positive and
// negative horizontal for each eye. With a horizontal limit of 0.5, an angle of 0.2 gives 0.4 and
// 0. Pitch is not negated for the down limit, so a negative pitch needs a negative limit to give
// any weight.
std::array<float, 6> gazeClipWeights(const std::array<float, 4>& eyeAngles, float upLimit, float downLimit,
                                     float horizontalLimit) {
  const float pitch = (eyeAngles[1] + eyeAngles[3]) * 0.5f;
  // A zero limit gives full weight instead of a division by zero.
  const auto byLimit = [](float angle, float limit) { return limit == 0.0f ? 1.0f : clamp01(angle / limit); };
  return {byLimit(pitch, upLimit),
          byLimit(pitch, downLimit),
          byLimit(eyeAngles[0], horizontalLimit),
          byLimit(-eyeAngles[0], horizontalLimit),
          byLimit(eyeAngles[2], horizontalLimit),
          byLimit(-eyeAngles[2], horizontalLimit)};
}

FaceLayer::FaceLayer(const avatar::Entity* entity, std::int32_t order, std::shared_ptr<MoodLayer> mood,
                     std::vector<NamedClipRef> blinkClips, FaceLayerSettings settings, const VisemeDefaults* visemes)
    : CompositeLayer(order, 1),
      input_(requireInputFacet()),
      entity_(entity),
      upLimit_(settings.upLimit),
      downLimit_(settings.downLimit),
      horizontalLimit_(settings.horizontalLimit),
      blinkClips_(std::move(blinkClips)),
      settings_(std::move(settings)) {
  if (mood) {
    mood_ = std::move(mood);
    mood_->setWeight(1.0f);
    addChildLayer(mood_);
  }
  for (std::size_t i = 0; i < blinkClips_.size(); ++i) {
    if (!blinkClips_[i].name) continue;
    // The order uses the clip's own index, so a nameless clip leaves a gap and the later ones keep
    // their places.
    auto blink = std::make_shared<BlinkLayer>(entity, kBlinkOrder + static_cast<std::int32_t>(i), blinkClips_[i]);
    blinks_.push_back(blink);
    addChildLayer(std::move(blink));
  }
  for (std::size_t i = 0; i < gazeClips_.size(); ++i) {
    gazeClips_[i] = std::make_shared<ClipLayer>(kGazeClipOrder);
    // Read from the member, as the settings parameter has been moved from by now. Phase and rate
    // are set after setClip, which resets both; at rate 0 the clip is a still pose and its weight
    // does the work.
    gazeClips_[i]->setClip(settings_.gazeClips[i]);
    gazeClips_[i]->setPhase(0.0f);
    gazeClips_[i]->setRate(0.0f);
    addChildLayer(gazeClips_[i]);
  }
  // Without defaults there is no viseme layer, so visemes_ stays null and doStep tests for it.
  if (visemes != nullptr) {
    std::array<NamedClipRef, VisemeLayer::kVisemeCount> clips;
    for (std::size_t i = 0; i < clips.size(); ++i) clips[i].name = visemes->clipNames[i];
    visemes_ = std::make_shared<AvatarVisemeLayer>(entity, kVisemeOrder, clips,
                                                   std::make_unique<DefaultVisemeFilter>(visemes->filter));
    visemes_->setWeight(1.0f);
    addChildLayer(visemes_);
  }
  facePose_ = std::make_shared<FacePoseProviderLayer>(entity, kFacePoseOrder);
  facePose_->setWeight(1.0f);
  addChildLayer(facePose_);
  eyePose_ = std::make_shared<EyePoseProviderLayer>(entity, kEyePoseOrder);
  eyePose_->setWeight(1.0f);
  addChildLayer(eyePose_);
  // The retargeting layer is given a plain pointer to the eye layer, so that layer has to exist
  // first. It is added only when the entity has no resolved rig at construction.
  if (!isEntityAlive(entity) || !hasResolvedRig(*entity)) {
    auto retargeting = std::make_shared<GazeRetargetingLayer>(entity, eyePose_.get(), kGazeRetargetingOrder);
    retargeting->setWeight(1.0f);
    addChildLayer(std::move(retargeting));
  }
}

FaceLayer::~FaceLayer() = default;

// Dereferences entity_, so the caller checks that the entity is alive. Without a legacy component
// the angles are zero, which gives zero weights for non-zero limits.
void FaceLayer::driveGazeFromLegacyAngles() {
  const auto* legacy = entity_->getComponent<avatar::behavior::legacy::Component>();
  const std::array<float, 4> angles = legacy != nullptr ? legacy->eyeAngles() : std::array<float, 4>{};
  const std::array<float, 6> weights = gazeClipWeights(angles, upLimit_, downLimit_, horizontalLimit_);
  for (std::size_t i = 0; i < weights.size(); ++i) gazeClips_[i]->setWeight(weights[i]);
}

void FaceLayer::noteState(StepNotes& notes) const {
  // Notes the bytes from the start of the object up to blinkClips_, so a field that changes per
  // frame has to be declared before that member to be covered.
  const auto frameFields = reinterpret_cast<const char*>(&blinkClips_) - reinterpret_cast<const char*>(this);
  notes.note(this, static_cast<std::size_t>(frameFields));
  // The vector's elements lie outside the object, so they are noted separately.
  notes.note(blinks_.data(), blinks_.size() * sizeof(blinks_[0]));
  if (const entities::AnimationInputDataComponent* input = animationInputOf(entity_)) notes.note(input, sizeof(*input));
}

void FaceLayer::doStep(float dt) {
  refreshRuntimeRigFlag(entity_, runtimeRig_);
  const bool alive = isEntityAlive(entity_);
  const bool facePose = alive && facePoseProvided(input_, *entity_);
  const bool eyePoses = alive && eyePosesProvided(input_, *entity_);
  if (mood_) mood_->setWeight(facePose ? 0.0f : 1.0f);
  for (const auto& blink : blinks_) blink->setEnabled(!facePose);
  facePose_->setWeight(facePose ? 1.0f : 0.0f);
  if (facePose)
    for (const auto& gaze : gazeClips_) gaze->setWeight(0.0f);
  eyePose_->setWeight(eyePoses ? 1.0f : 0.0f);
  // Runs after the gaze weights were zeroed above, so with a face pose but no eye poses the gaze
  // clips still follow the legacy angles.
  if (!eyePoses && alive) driveGazeFromLegacyAngles();
  if (visemes_) {
    const entities::AnimationInputDataComponent* input = animationInputOf(entity_);
    // Visemes play in full on their own; over a face pose they count only as much as the host's
    // blend weight, or not at all without input.
    visemes_->setWeight(!facePose ? 1.0f : input != nullptr ? input->lipSyncBlendWeight : 0.0f);
    if (mood_) mood_->setSpeaking(visemes_->speakingWeight());
  }
  // Comes last because the children read what was set above: a blink layer, for one, works out its
  // weight from the enabled flag as it steps.
  CompositeLayer::doStep(dt);
}

void FaceLayer::doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) {
  if (!maskReady_ || !runtimeRig_) {
    CompositeLayer::doEvaluation(mask, out, in, pool);
    return;
  }
  if (mask == nullptr) {
    CompositeLayer::doEvaluation(&faceMask_, out, in, pool);
    return;
  }
  // The caller's mask is const, so the intersection is written to a mask borrowed from the pool.
  std::unique_ptr<PoseMask> combined = pool.acquireMask();
  const bool fits = intersectMasks(mask->jointMask, faceMask_.jointMask, combined->jointMask) &&
                    intersectMasks(mask->floatMask, faceMask_.floatMask, combined->floatMask);
  // If either intersection fails, the caller's mask is used alone.
  CompositeLayer::doEvaluation(fits ? combined.get() : mask, out, in, pool);
  // Returned only after the children have finished with it.
  pool.releaseMask(std::move(combined));
}

void FaceLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  // Cleared first, so that without a hierarchy the old mask is not applied.
  maskReady_ = false;
  faceMask_.jointMask.clear();
  faceMask_.floatMask.clear();
  const std::shared_ptr<const Hierarchy> hierarchy = resolver ? resolver->getHierarchy() : nullptr;
  if (hierarchy) {
    faceMask_ = PoseMask(static_cast<std::int32_t>(hierarchy->getJointCount()), hierarchy->getFloatCount());
    for (std::uint64_t hash : kMaskJointHashes) setEntry(faceMask_.jointMask, hierarchy->findJointIndexByHash(hash));
    for (std::uint64_t hash : kMaskChannelHashes)
      setEntry(faceMask_.floatMask, hierarchy->findFloatIndexByHash(hash));
    maskReady_ = true;
  }
  // The children are given the resolver even when it has no hierarchy.
  CompositeLayer::doResolveAssets(resolver);
}

}  // namespace animation
