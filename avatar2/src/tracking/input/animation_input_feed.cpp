/*
 * Moves each provider's latest data into one entity's animation input. Body tracking passes on
 * shared handles, lip sync and face weights are copied, and an eye pose is copied only while
 * valid.
 */
#include "tracking/input/animation_input_feed.h"

#include "animation/pose.h"
#include "entities/animation_input_data_component.h"
#include "tracking/input/eye_pose_provider.h"
#include "tracking/input/face_pose_provider.h"
#include "tracking/lip_sync_context.h"

namespace input {

void feedBodyTracking(const std::shared_ptr<const animation::Pose>& handle,
                      entities::AnimationInputDataComponent& input) {
  if (!handle) return;
  std::shared_ptr<const animation::Hierarchy> data = handle->hierarchy.lock();
  // An expired hierarchy locks to null. The first test then holds on each call, so the counter
  // keeps growing until a live hierarchy arrives.
  if (!input.bodyTrackingData || input.bodyTrackingData != data) {
    input.bodyTrackingData = std::move(data);
    ++input.bodyTrackingChanges;
  }
  input.bodyTrackingHandle = handle;
}

void feedLipSync(const tracking::LipSyncContext& provider, entities::AnimationInputDataComponent& input) {
  input.lipSyncNames.resize(provider.names().size());
  for (std::size_t i = 0; i < provider.names().size(); ++i) input.lipSyncNames[i] = provider.names()[i];
  input.lipSyncWeights = provider.weights();
}

void feedFacePose(const FacePoseProvider& provider, entities::AnimationInputDataComponent& input) {
  // The result is ignored: without a valid pose the entity keeps its earlier weights.
  provider.copyExpressionWeights(&input.faceWeights);
  input.lipSyncBlendWeight = provider.getLipSyncBlendWeight();
}

void feedEyePose(const EyePoseProvider& provider, entities::AnimationInputDataComponent& input) {
  if (provider.isValid()) {
    input.eyePose = provider.pose();
    return;
  }
  // Only the flags change, so the rest of the last eye pose stays in place.
  input.eyePose.eyes[0].isValid = 0;
  input.eyePose.eyes[1].isValid = 0;
}

}  // namespace input
