/*
 * Creates the layer that each mixer-layer node type runs for its entity. Most factories build a
 * new layer, but the custom hand-pose ones return a layer held by the entity's update component,
 * and the mood one prefers that component's layer. onRefreshAnimAssets sets the weight to 1 and
 * the asset resolver on the layer it gets from a factory, so a shared layer is changed for its
 * other users too. Default clip names come from the configure functions of the clip defaults.
 */
#include "behavior/nodes/avatar/mixer_layer_adapters.h"

#include <vector>

#include "animation/layers/hand_layer.h"
#include "animation/layers/mood_layer.h"
#include "animation/layers/procedural_joint_layer.h"
#include "animation/layers/avatar_viseme_layer.h"
#include "animation/layers/custom_hand_pose_layer.h"
#include "animation/layers/eye_pose_provider_layer.h"
#include "animation/layers/face_layer.h"
#include "animation/layers/face_pose_provider_layer.h"
#include "animation/service/facet_lookup.h"
#include "animation/layers/gaze_fixer_layer.h"
#include "animation/layers/gaze_retargeting_layer.h"
#include "animation/layers/retarget_layer.h"
#include "animation/layers/skeletal_constraint_solver_layer.h"
#include "animation/service/update_component.h"
#include "animation/service/animation.h"
#include "assets/animation_items.h"
#include "behavior/nodes/avatar/layer_clip_defaults.h"
#include "entities/entity.h"

namespace animation {
namespace {

// One value is enough because evaluateMixerLayer runs a single layer and doesn't look at its
// order; the links between nodes decide the sequence.
constexpr std::int32_t kOrder = 0;

// A mood layer from the animation service's "mood" state machine; none without the
// machine or a resolver.
std::shared_ptr<MoodLayer> newMoodLayer(const std::shared_ptr<IAssetResolver>& resolver) {
  const Animation* service = runningAnimation();
  if (service == nullptr || !resolver) return nullptr;
  const std::shared_ptr<asset::AnimStatMachineDefItem> machine = service->getMoodStateMachine();
  // The item can exist without a definition, so both are tested. On null the face layer is built
  // without a mood layer, and a mood node passes its input pose through.
  if (!machine || !machine->definition()) return nullptr;
  return createMoodLayer(kOrder, machine->definition(), resolver);
}

// Side 0 is the left hand and side 1 the right. The result can be null, and the node then runs no
// layer.
std::shared_ptr<MixerLayer> customHandPoseLayer(avatar::Entity& entity, std::int32_t side) {
  auto* update = entity.getComponent<UpdateComponent>();
  if (update == nullptr) return nullptr;
  // Creates the layer only when the component has none for this side. A later refresh, or a second
  // node for the same entity and hand, thus finds the existing layer instead of replacing it. The
  // layer is then fetched through the getter in both cases.
  if (!update->getCustomHandPoseLayer(side)) update->ensureCustomHandPoseLayer(side);
  return update->getCustomHandPoseLayer(side);
}

}  // namespace

std::shared_ptr<MixerLayer> HandsLayerAdapter::createLayer(avatar::Entity& entity,
                                                           const std::shared_ptr<IAssetResolver>&) {
  HandLayerSettings settings;
  // Entries without a default name stay as the settings' constructor left them.
  configureHandLayerDefaults(settings);
  return std::make_shared<HandLayer>(&entity, kOrder, settings);
}

std::shared_ptr<MixerLayer> FaceLayerAdapter::createLayer(avatar::Entity& entity,
                                                          const std::shared_ptr<IAssetResolver>& resolver) {
  // Handed to the face layer by address below, so it has to stay alive until the constructor
  // returns.
  const VisemeDefaults visemes = configureVisemeDefaults();
  std::vector<NamedClipRef> blinkClips;
  configureBlinkDefaults(blinkClips);
  FaceLayerSettings settings;
  configureEyeDirectionDefaults(settings);
  // The mood layer comes straight from newMoodLayer, so the update component's mood layer is not
  // looked up here, unlike in MoodLayerAdapter. It is null without a resolver or a usable state
  // machine.
  return std::make_shared<FaceLayer>(&entity, kOrder, newMoodLayer(resolver), std::move(blinkClips),
                                     std::move(settings), &visemes);
}

std::shared_ptr<MixerLayer> FacePoseProviderLayerAdapter::createLayer(avatar::Entity& entity,
                                                                      const std::shared_ptr<IAssetResolver>&) {
  return std::make_shared<FacePoseProviderLayer>(&entity, kOrder);
}

std::shared_ptr<MixerLayer> CustomHandPoseLeftLayerAdapter::createLayer(avatar::Entity& entity,
                                                                        const std::shared_ptr<IAssetResolver>&) {
  return customHandPoseLayer(entity, 0);
}

std::shared_ptr<MixerLayer> CustomHandPoseRightLayerAdapter::createLayer(avatar::Entity& entity,
                                                                         const std::shared_ptr<IAssetResolver>&) {
  return customHandPoseLayer(entity, 1);
}

std::shared_ptr<MixerLayer> RetargetLayerAdapter::createLayer(avatar::Entity& entity,
                                                              const std::shared_ptr<IAssetResolver>&) {
  return std::make_shared<RetargetLayer>(&entity, kOrder);
}

std::shared_ptr<MixerLayer> SkeletalConstraintSolverLayerAdapter::createLayer(avatar::Entity& entity,
                                                                              const std::shared_ptr<IAssetResolver>&) {
  return std::make_shared<SkeletalConstraintSolverLayer>(&entity, kOrder);
}

std::shared_ptr<MixerLayer> ProceduralJointsLayerAdapter::createLayer(avatar::Entity&,
                                                                      const std::shared_ptr<IAssetResolver>&) {
  // The only layer here that is built with nothing but its order; the entity is not passed on.
  return std::make_shared<ProceduralJointLayer>(kOrder);
}

std::shared_ptr<MixerLayer> MoodLayerAdapter::createLayer(avatar::Entity& entity,
                                                          const std::shared_ptr<IAssetResolver>& resolver) {
  // Falls through to a new layer both when the entity has no update component and when the
  // component has no mood layer. With the shared layer, the speaking value set by the mood node
  // reaches the layer that the component holds.
  if (const auto* update = entity.getComponent<UpdateComponent>())
    if (std::shared_ptr<MoodLayer> shared = update->getMoodLayer()) return shared;
  return newMoodLayer(resolver);
}

std::shared_ptr<MixerLayer> VisemeLayerAdapter::createLayer(avatar::Entity& entity,
                                                            const std::shared_ptr<IAssetResolver>&) {
  const VisemeDefaults defaults = configureVisemeDefaults();
  std::array<NamedClipRef, VisemeLayer::kVisemeCount> clips;
  // Only the name is set; the rest of each reference keeps its initial state. Index i is the same
  // viseme in both arrays, as both follow the order of the default name table.
  for (std::size_t i = 0; i < clips.size(); ++i) clips[i].name = defaults.clipNames[i];
  // The filter is a new object made from the default one and owned by this layer, so two viseme
  // layers never share a filter.
  return std::make_shared<AvatarVisemeLayer>(&entity, kOrder, clips,
                                             std::make_unique<DefaultVisemeFilter>(defaults.filter));
}

std::shared_ptr<MixerLayer> EyePoseProviderLayerAdapter::createLayer(avatar::Entity& entity,
                                                                     const std::shared_ptr<IAssetResolver>&) {
  return std::make_shared<EyePoseProviderLayer>(&entity, kOrder);
}

std::shared_ptr<MixerLayer> GazeRetargetingLayerAdapter::createLayer(avatar::Entity& entity,
                                                                     const std::shared_ptr<IAssetResolver>&) {
  // The null takes the place of an eye pose layer. evaluateGaze sets the percentages before each
  // step instead.
  return std::make_shared<GazeRetargetingLayer>(&entity, nullptr, kOrder);
}

std::shared_ptr<MixerLayer> GazeFixerLayerAdapter::createLayer(avatar::Entity& entity,
                                                               const std::shared_ptr<IAssetResolver>&) {
  return std::make_shared<GazeFixerLayer>(&entity, kOrder);
}

}  // namespace animation
