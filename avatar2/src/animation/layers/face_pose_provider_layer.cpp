/*
 * Carries tracked face weights from the entity's input component to the pose's float channels.
 * Asset resolution maps tracked channels to hierarchy indices, a step copies in the latest
 * weights, and evaluation writes them over a copy of the incoming pose. The rig flag refreshed by
 * the step gates both later stages; while it is off, or no hierarchy is resolved, the pose only
 * passes through.
 */
#include "animation/layers/face_pose_provider_layer.h"

#include <algorithm>
#include <atomic>

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/serialization/migration_helper.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"
#include "animation/service/entity_input.h"
#include "animation/service/rig_state.h"
#include "entities/animation_input_data_component.h"

namespace animation {

FacePoseProviderLayer::FacePoseProviderLayer(const avatar::Entity* entity, std::int32_t order)
    : MixerLayer(order, 1), entity_(entity) {
  // Zero is a valid channel index, so unresolved slots need -1, which evaluation skips.
  channelIndices_.fill(-1);
}

FacePoseProviderLayer::~FacePoseProviderLayer() = default;

void FacePoseProviderLayer::doStep(float) {
  KYX_NAMED_SCOPE("FacePoseProviderLayer::doStep");
  refreshRuntimeRigFlag(entity_, runtimeRig_);
  if (!runtimeRig_) return;
  const entities::AnimationInputDataComponent* input = animationInputOf(entity_);
  if (input == nullptr) return;
  // The copy below goes by position into a fixed-size array, so a longer source would write past
  // its end. On a mismatch the last accepted weights stay and evaluation keeps using them.
  if (input->faceWeights.size() != weights_.size()) {
    // Shared by all instances, so the warning appears once per process. The level is tested first
    // so that a disabled level does not use it up.
    static std::atomic<bool> warned{false};
    if (logger::isLevelEnabled(logger::Level::Warn) && !warned.exchange(true))
      KYX_LOG_AS(logger::Level::Warn, "FacePoseProviderLayer",
          "inputWeights.size() != weights_.size(), might be a hierarchy mismatch");
    return;
  }
  std::copy(input->faceWeights.begin(), input->faceWeights.end(), weights_.begin());
}

void FacePoseProviderLayer::doEvaluation(const PoseMask*, Pose& out, const Pose& in, PosePool&) {
  KYX_NAMED_SCOPE("FacePoseProviderLayer::doEvaluation");
  in.copyIfCompatible(out);
  if (!hierarchy_ || !runtimeRig_) return;
  // Both the value and its mask entry are written, so the shorter of the two arrays sets the
  // bound.
  const auto floatCount = std::min(out.floatValues.size(), out.setMask.floatMask.size());
  for (std::size_t i = 0; i < kTrackedFaceChannelCount; ++i) {
    const std::int32_t p = channelIndices_[i];
    if (p < 0 || static_cast<std::size_t>(p) >= floatCount) continue;
    // Weights go by tracked position i and values by hierarchy index p: if slot 3 resolved to
    // channel 57, weights_[3] lands in floatValues[57].
    out.floatValues[static_cast<std::size_t>(p)] = migration::getChannelModifier(p) * weights_[i];
    out.setMask.floatMask[static_cast<std::size_t>(p)] = 1;
  }
}

void FacePoseProviderLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  const auto* avatarResolver = dynamic_cast<const IAvatarAssetResolver*>(resolver.get());
  hierarchy_ = avatarResolver != nullptr ? avatarResolver->getHierarchy() : nullptr;
  // Clearing before the early return keeps indices of a former hierarchy from outliving it.
  channelIndices_.fill(-1);
  if (!hierarchy_) return;
  for (std::size_t i = 0; i < kTrackedFaceChannelCount; ++i)
    channelIndices_[i] = hierarchy_->findFloatIndex(kTrackedFaceChannels[i].name);
}

}  // namespace animation
