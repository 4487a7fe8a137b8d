/*
 * Evaluates and registers the nodes whose animation layer trades a value with the graph, and one
 * node that computes gaze clip weights without a layer. Order matters around evaluateMixerLayer,
 * which steps the layer: values for the layer are set before that call, and values from it are
 * read after. The layer sits in the node's state and can be missing, so each access tests it. The
 * value types match across nodes, so the speaking blend or gaze percentages that one node outputs
 * can be linked to another's input.
 */
#include "behavior/nodes/avatar/face_gaze_mood_nodes.h"

#include <array>

#include "animation/layers/mood_layer.h"
#include "behavior/behavior_pose.h"
#include "behavior/value_types.h"
#include "behavior/nodes/behavior_entity.h"
#include "animation/layers/avatar_viseme_layer.h"
#include "animation/layers/eye_pose_provider_layer.h"
#include "animation/layers/face_layer.h"
#include "animation/layers/gaze_fixer_layer.h"
#include "animation/layers/gaze_retargeting_layer.h"
#include "behavior/legacy/legacy_behavior_component.h"
#include "entities/entity.h"

namespace animation {
namespace {

using avatar::behavior::dataTypeOf;
using avatar::behavior::NodeEvalContext;
using avatar::behavior::Vec2f;
using avatar::behavior::nodes::evaluateAs;
using avatar::behavior::nodes::registerNodeClass;
using avatar::behavior::nodes::stateOf;

// The cast is unchecked: state.layer holds whatever the node's adapter created, so Layer must be
// the type which that adapter makes. Gives null while the state has no layer.
template <typename Layer>
Layer* layerOf(const MixerLayerState& state) {
  return static_cast<Layer*>(state.layer.get());
}

bool evaluateMood(NodeEvalContext& context, const MoodLayerNode& node) {
  float speaking = 0.0f;
  context.getInputValue(node.inputSpeakingBlend, &speaking);
  MixerLayerState& state = stateOf(context, node);
  // Set before the layer is stepped, so this evaluation already uses the new value. Without a
  // layer the value is dropped and the node just passes its pose through.
  if (MoodLayer* mood = layerOf<MoodLayer>(state)) mood->setSpeaking(speaking);
  return evaluateMixerLayer(context, state, node.input, node.output);
}

bool evaluateViseme(NodeEvalContext& context, const VisemeLayerNode& node) {
  MixerLayerState& state = stateOf(context, node);
  // The layer must step before its speaking weight is read, or the output would lag one evaluation
  // behind. If there is no pose to output, the node fails here and leaves the speaking output
  // unwritten.
  if (!evaluateMixerLayer(context, state, node.input, node.output)) return false;
  const AvatarVisemeLayer* visemes = layerOf<AvatarVisemeLayer>(state);
  // Evaluation also succeeds without a layer, when the input pose is passed on; the weight is then
  // 0.
  context.setOutputValue(node.outputSpeakingBlend, visemes != nullptr ? visemes->speakingWeight() : 0.0f);
  return true;
}

bool evaluateEyePoses(NodeEvalContext& context, const EyePoseProviderNode& node) {
  MixerLayerState& state = stateOf(context, node);
  if (!evaluateMixerLayer(context, state, node.input, node.output)) return false;
  const EyePoseProviderLayer* eyes = layerOf<EyePoseProviderLayer>(state);
  // The first two angles belong to the left eye and the last two to the right. Without a layer the
  // empty braces zero all four, so both outputs become (0, 0).
  const std::array<float, 4> angles = eyes != nullptr ? eyes->getNormalizedEyeAngles() : std::array<float, 4>{};
  context.setOutputValue(node.outputLeftGazePercentage, Vec2f(angles[0], angles[1]));
  context.setOutputValue(node.outputRightGazePercentage, Vec2f(angles[2], angles[3]));
  return true;
}

// Shared by the retargeting and fixer nodes, which differ only in their layer. Node and Layer are
// chosen separately, so the caller must pair a node with the layer its adapter creates.
template <typename Node, typename Layer>
bool evaluateGaze(NodeEvalContext& context, const Node& node) {
  Vec2f left;
  Vec2f right;
  context.getInputValue(node.inputLeftGazePercentage, &left);
  context.getInputValue(node.inputRightGazePercentage, &right);
  MixerLayerState& state = stateOf(context, node);
  // Both eyes are handed over before the step inside evaluateMixerLayer, so the layer works with
  // this evaluation's gaze.
  if (Layer* gaze = layerOf<Layer>(state)) gaze->setGazePercentages(left, right);
  return evaluateMixerLayer(context, state, node.input, node.output);
}

// Adds the two gaze inputs to the members that mixer-layer nodes have in common. The offsets are
// taken from Node itself, so one template serves both gaze node types.
template <typename Node, typename Layer>
void registerGazeNode(const char* name) {
  avatar::behavior::NodeTypeMembers members = mixerLayerMembers<Node>(name);
  members.inputs.emplace_back("inputLeftGazePercentage", dataTypeOf<Vec2f>,
                              KYX_NODE_MEMBER_OFFSET(Node, inputLeftGazePercentage));
  members.inputs.emplace_back("inputRightGazePercentage", dataTypeOf<Vec2f>,
                              KYX_NODE_MEMBER_OFFSET(Node, inputRightGazePercentage));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateGaze<Node, Layer>>);
}

// Reads the eye angles from the entity's legacy component, not from an eye pose layer, and so
// needs neither a pose nor node state. Without an entity or component the angles are all 0, and
// the weights are still computed from them and written.
bool evaluateGazeWeights(NodeEvalContext& context, const GetGazeWeightsNode& node) {
  const avatar::Entity* entity = avatar::behavior::nodes::evaluatedEntity(context);
  const auto* legacy = entity != nullptr ? entity->getComponent<avatar::behavior::legacy::Component>() : nullptr;
  const std::array<float, 4> angles = legacy != nullptr ? legacy->eyeAngles() : std::array<float, 4>{};
  // Up, down, left eye left, left eye right, right eye left, right eye right.
  const std::array<float, 6> weights = gazeClipWeights(angles, node.maxPitchDeg, node.minPitchDeg, node.maxYawDeg);
  context.setOutputValue(node.outputUp, weights[0]);
  context.setOutputValue(node.outputDown, weights[1]);
  context.setOutputValue(node.outputLeftEyeLeft, weights[2]);
  context.setOutputValue(node.outputLeftEyeRight, weights[3]);
  context.setOutputValue(node.outputRightEyeLeft, weights[4]);
  context.setOutputValue(node.outputRightEyeRight, weights[5]);
  return true;
}

}  // namespace

void registerMoodLayerNode() {
  using Node = MoodLayerNode;
  avatar::behavior::NodeTypeMembers members = mixerLayerMembers<Node>("mixer_mood");
  members.inputs.emplace_back("inputSpeakingBlend", dataTypeOf<float>,
                              KYX_NODE_MEMBER_OFFSET(Node, inputSpeakingBlend));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateMood>);
}

void registerVisemeLayerNode() {
  using Node = VisemeLayerNode;
  avatar::behavior::NodeTypeMembers members = mixerLayerMembers<Node>("mixer_viseme");
  // evaluateViseme writes a float to this output, so the declared type has to stay float.
  members.outputs.emplace_back("outputSpeakingBlend", dataTypeOf<float>,
                               KYX_NODE_MEMBER_OFFSET(Node, outputSpeakingBlend));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateViseme>);
}

void registerEyePoseProviderNode() {
  using Node = EyePoseProviderNode;
  avatar::behavior::NodeTypeMembers members = mixerLayerMembers<Node>("mixer_eyePoseProvider");
  members.outputs.emplace_back("outputLeftGazePercentage", dataTypeOf<Vec2f>,
                               KYX_NODE_MEMBER_OFFSET(Node, outputLeftGazePercentage));
  members.outputs.emplace_back("outputRightGazePercentage", dataTypeOf<Vec2f>,
                               KYX_NODE_MEMBER_OFFSET(Node, outputRightGazePercentage));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateEyePoses>);
}

void registerGazeRetargetingNode() {
  // GazeRetargetingNode's adapter creates a GazeRetargetingLayer, which makes the cast in
  // evaluateGaze valid; the fixer pair below follows the same rule.
  registerGazeNode<GazeRetargetingNode, GazeRetargetingLayer>("mixer_gazeRetargetingLayer");
}

void registerGazeFixerNode() { registerGazeNode<GazeFixerNode, GazeFixerLayer>("mixer_gazeFixerLayer"); }

void registerGetGazeWeightsNode() {
  using Node = GetGazeWeightsNode;
  avatar::behavior::NodeTypeMembers members;
  members.name = "getGazeWeights";
  members.outputs.emplace_back("outputUp", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, outputUp));
  members.outputs.emplace_back("outputDown", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, outputDown));
  members.outputs.emplace_back("outputLeftEyeLeft", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, outputLeftEyeLeft));
  // Outputs are listed in the order of the node's fields, with the right eye's left weight before
  // the left eye's right one, while the weight array has them the other way round. Each entry is
  // bound by member offset, so the difference doesn't mix up the values.
  members.outputs.emplace_back("outputRightEyeLeft", dataTypeOf<float>,
                               KYX_NODE_MEMBER_OFFSET(Node, outputRightEyeLeft));
  members.outputs.emplace_back("outputLeftEyeRight", dataTypeOf<float>,
                               KYX_NODE_MEMBER_OFFSET(Node, outputLeftEyeRight));
  members.outputs.emplace_back("outputRightEyeRight", dataTypeOf<float>,
                               KYX_NODE_MEMBER_OFFSET(Node, outputRightEyeRight));
  // The three limits are properties, not inputs: they are plain floats in the node, 0 by default,
  // and the evaluator reads them directly without asking the context.
  members.properties.emplace_back("maxPitchDeg", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, maxPitchDeg));
  members.properties.emplace_back("minPitchDeg", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, minPitchDeg));
  members.properties.emplace_back("maxYawDeg", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, maxYawDeg));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateGazeWeights>);
}

}  // namespace animation
