#pragma once

#include <memory>

namespace animation {
class Pose;
}
namespace entities {
class AnimationInputDataComponent;
}
namespace tracking {
class LipSyncContext;
}

// How each provider's latest data reaches an entity's animation input.
namespace input {

class EyePoseProvider;
class FacePoseProvider;

// Nothing happens before the provider has published a pose (a null handle). Otherwise
// the entity takes the handle, and the hierarchy the pose belongs to; the change counter
// grows whenever that hierarchy is not the one the entity held (or it held none).
void feedBodyTracking(const std::shared_ptr<const animation::Pose>& handle,
                      entities::AnimationInputDataComponent& input);
void feedLipSync(const tracking::LipSyncContext& provider, entities::AnimationInputDataComponent& input);
// The expression weights only while the face pose is valid; the blend weight always.
void feedFacePose(const FacePoseProvider& provider, entities::AnimationInputDataComponent& input);
// The eye pose while valid; otherwise both eyes' valid bytes are cleared.
void feedEyePose(const EyePoseProvider& provider, entities::AnimationInputDataComponent& input);

}  // namespace input
