#pragma once

#include <memory>

namespace avatar {
class Entity;
}

namespace animation {

class IAssetResolver;
class MixerLayer;

// Which layer each mixer-layer node type runs for its entity; every layer made here has
// order 0. A null result means the node runs no layer.
#define KYX_MIXER_LAYER_ADAPTER(Name)                                                                \
  struct Name {                                                                                      \
    static std::shared_ptr<MixerLayer> createLayer(avatar::Entity& entity,                           \
                                                   const std::shared_ptr<IAssetResolver>& resolver); \
  }

KYX_MIXER_LAYER_ADAPTER(HandsLayerAdapter);
KYX_MIXER_LAYER_ADAPTER(FaceLayerAdapter);
KYX_MIXER_LAYER_ADAPTER(FacePoseProviderLayerAdapter);
// The update component's custom hand-pose layers, shared with the host's calls; none for
// an entity without an update component.
KYX_MIXER_LAYER_ADAPTER(CustomHandPoseLeftLayerAdapter);
KYX_MIXER_LAYER_ADAPTER(CustomHandPoseRightLayerAdapter);
KYX_MIXER_LAYER_ADAPTER(RetargetLayerAdapter);
KYX_MIXER_LAYER_ADAPTER(SkeletalConstraintSolverLayerAdapter);
KYX_MIXER_LAYER_ADAPTER(ProceduralJointsLayerAdapter);
// The update component's mood layer when it has one, else a new one from the "mood"
// state machine.
KYX_MIXER_LAYER_ADAPTER(MoodLayerAdapter);
KYX_MIXER_LAYER_ADAPTER(VisemeLayerAdapter);
KYX_MIXER_LAYER_ADAPTER(EyePoseProviderLayerAdapter);
// Without an eye pose layer of its own: it works from the percentages its node hands it.
KYX_MIXER_LAYER_ADAPTER(GazeRetargetingLayerAdapter);
KYX_MIXER_LAYER_ADAPTER(GazeFixerLayerAdapter);

#undef KYX_MIXER_LAYER_ADAPTER

}  // namespace animation
