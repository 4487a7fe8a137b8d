#pragma once

#include "behavior/node_instance.h"
#include "behavior/nodes/avatar/mixer_layer_adapters.h"
#include "behavior/nodes/avatar/mixer_layer_node.h"

namespace animation {

// Mixer-layer nodes whose layers trade a value with the graph.

// Hands "inputSpeakingBlend" (0 unlinked) to the mood layer's "speaking" parameter.
class MoodLayerNode : public MixerLayerBehaviorNode<MoodLayerAdapter> {
 public:
  avatar::behavior::NodeInputLink inputSpeakingBlend;
};

// Reports how much the avatar speaks on "outputSpeakingBlend".
class VisemeLayerNode : public MixerLayerBehaviorNode<VisemeLayerAdapter> {
 public:
  avatar::behavior::NodeOutputLink outputSpeakingBlend;
};

// Reports where the tracked eyes look, as gaze percentages.
class EyePoseProviderNode : public MixerLayerBehaviorNode<EyePoseProviderLayerAdapter> {
 public:
  avatar::behavior::NodeOutputLink outputLeftGazePercentage;
  avatar::behavior::NodeOutputLink outputRightGazePercentage;
};

// Gaze layers driven by gaze percentages from the graph ((0, 0) unlinked).
template <typename Adapter>
class GazePercentageNode : public MixerLayerBehaviorNode<Adapter> {
 public:
  avatar::behavior::NodeInputLink inputLeftGazePercentage;
  avatar::behavior::NodeInputLink inputRightGazePercentage;
};
class GazeRetargetingNode : public GazePercentageNode<GazeRetargetingLayerAdapter> {};
class GazeFixerNode : public GazePercentageNode<GazeFixerLayerAdapter> {};

// Turns the legacy gaze's eye angles into weights of look-up, look-down, look-left and
// look-right clips; a limit of 0 gives weight 1.
class GetGazeWeightsNode : public avatar::behavior::NodeInstance {
 public:
  float maxPitchDeg = 0.0f;
  float minPitchDeg = 0.0f;
  float maxYawDeg = 0.0f;
  avatar::behavior::NodeOutputLink outputUp;
  avatar::behavior::NodeOutputLink outputDown;
  avatar::behavior::NodeOutputLink outputLeftEyeLeft;
  avatar::behavior::NodeOutputLink outputRightEyeLeft;
  avatar::behavior::NodeOutputLink outputLeftEyeRight;
  avatar::behavior::NodeOutputLink outputRightEyeRight;
};

void registerMoodLayerNode();
void registerVisemeLayerNode();
void registerEyePoseProviderNode();
void registerGazeRetargetingNode();
void registerGazeFixerNode();
void registerGetGazeWeightsNode();

}  // namespace animation
