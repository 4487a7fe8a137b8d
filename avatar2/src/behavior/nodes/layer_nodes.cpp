/*
 * Implements three nodes that combine or restrict poses: a stack of weighted layers, a blend along
 * one axis, and a mask over joints and float channels. The layer node accumulates into a fresh
 * output pose, while the other two work on a pose received from an input and pass its pointer on.
 * Only the mask node keeps state: a refresh listener rebuilds its mask for the current hierarchy,
 * and evaluation intersects it with the pose's own set mask. Registration also describes the
 * element types of the node arrays, so that links and properties inside a vector element can be
 * reached.
 */
#include "behavior/nodes/layer_nodes.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "behavior/animation_context.h"
#include "behavior/behavior_pose.h"
#include "behavior/data_type.h"
#include "core/profiling/source_log.h"
#include "behavior/node_ref.h"
#include "behavior/port_arrays.h"
#include "behavior/nodes/node_class.h"
#include "behavior/nodes/pose_node_context.h"

#define FMT_HEADER_ONLY
#include <fmt/format.h>

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;
using nodes::stateOf;
using PosePointer = std::shared_ptr<BehaviorPose>;

constexpr const char* kSource = "AnimationNodes";
// Serves both as the band in which a layer weight counts as zero and as the distance at which an
// axis value counts as hit.
constexpr float kWeightEpsilon = 0.00001f;

// --- layerPoses

// The default pose's values for the entries the additive layer sets and the base does
// not; skipped when the base's hierarchy is gone or has no default pose.
void fillAdditiveBase(animation::Pose& base, const animation::Pose& layer) {
  std::shared_ptr<const animation::Hierarchy> hierarchy = base.hierarchy.lock();
  // The compatibility check also protects the loops below, which index the layer's masks by the
  // size of the base's.
  if (!hierarchy || !hierarchy->defaultPose || !base.isCompatible(layer)) return;
  // Works on a copy, so the base's own mask is not inverted. For joints, a base of 1,0,0 inverts
  // to 0,1,1; combined with a layer of 1,1,0 it leaves 0,1,0, so only the second joint is taken
  // from the default pose.
  animation::PoseMask fill(base.setMask.jointMask, base.setMask.floatMask);
  fill.invert();
  for (std::size_t i = 0; i < fill.jointMask.size(); ++i) fill.jointMask[i] &= layer.setMask.jointMask[i];
  for (std::size_t i = 0; i < fill.floatMask.size(); ++i) fill.floatMask[i] &= layer.setMask.floatMask[i];
  base.overlaySetEntries(*hierarchy->defaultPose, &fill);
}

bool evaluateLayers(NodeEvalContext& context, const LayerPosesNode& node) {
  PosePointer out = nodes::freshOutputPose(context, node.outputPose, "LayerPosesNode");
  if (!out) return false;
  bool first = true;
  // The list is walked backwards because the last element is the bottom of the stack; each earlier
  // element is then applied over the result so far.
  for (auto layer = node.layers.rbegin(); layer != node.layers.rend(); ++layer) {
    if (!layer->inputPose.isLinked()) continue;
    // A layer without a weight value counts fully.
    float weight = 1.0f;
    context.getInputValue(layer->inputWeight, &weight);
    // Tested before the pose is requested, so a silent layer neither pulls its input nor counts as
    // the first layer. The band is narrow and two-sided: a weight of -0.5 is still applied.
    if (weight >= -kWeightEpsilon && weight <= kWeightEpsilon) continue;
    PosePointer pose;
    if (!context.getInputValue(layer->inputPose, &pose) || !pose || !pose->pose) continue;
    const bool additive = pose->pose->additive;
    // The lowest layer that contributes decides whether the output starts out additive. The flag
    // is cleared only after a pose was really obtained, so skipped layers have no say.
    if (first && additive) out->setAdditive();
    first = false;
    if (!additive) {
      out->blend(*pose, weight);
      continue;
    }
    // The filling must precede the additive blend, so that the layer's offsets land on default
    // values where the base had none. An additive accumulation has no such base and is left alone.
    if (!out->pose->additive && node.fillAdditiveBaseWithDefault) fillAdditiveBase(*out->pose, *pose->pose);
    out->blendAdditive(*pose, weight);
  }
  // With no contributing layer, the fresh pose goes out as it is and the evaluation still
  // succeeds.
  context.setOutputValue(node.outputPose, out);
  return true;
}

// --- oneDimensionalBlendSpace

bool writeInputPose(NodeEvalContext& context, const OneDimensionalBlendSpaceNode& node, const NodeInputLink& input) {
  PosePointer pose;
  // Only a failed read stops here; a null pose that was delivered is passed on as null.
  if (!context.getInputValue(input, &pose)) return false;
  context.setOutputValue(node.outputPose, pose);
  return true;
}

bool evaluateBlendSpace(NodeEvalContext& context, const OneDimensionalBlendSpaceNode& node) {
  AnimationEvalContext* animation = nodes::poseNodeContext(context).animation;
  if (animation == nullptr) {
    context.setOutputValue(node.outputPose, nullptr);
    return false;
  }
  float x = 0.0f;
  context.getInputValue(node.inputAxis, &x);
  // Rejected before the search, since NaN would fail each comparison and an infinite value could
  // never have neighbours on both sides. Nothing is written to the output in this case.
  if (!std::isfinite(x)) {
    context.reportError(static_cast<std::int32_t>(logger::Level::Critical), "LayerNodes", __LINE__,
                        fmt::format("Non finite `inputAxisValue` == {:f}", x));
    return false;
  }
  const OneDimensionalBlendSpaceNode::PoseInput* lower = nullptr;
  const OneDimensionalBlendSpaceNode::PoseInput* upper = nullptr;
  // One pass finds the nearest linked input on each side, so the inputs need not be sorted. The
  // strict comparisons keep the first of several inputs with equal axis values.
  for (const OneDimensionalBlendSpaceNode::PoseInput& input : node.poseInputs) {
    if (!input.inputPose.isLinked()) continue;
    const float a = input.axisValue;
    // A hit within the tolerance returns at once, without blending and without reading other
    // poses.
    if (a - x >= -kWeightEpsilon && a - x <= kWeightEpsilon) return writeInputPose(context, node, input.inputPose);
    if (a < x && (lower == nullptr || a > lower->axisValue)) lower = &input;
    if (a > x && (upper == nullptr || a < upper->axisValue)) upper = &input;
  }
  if (lower != nullptr && upper != nullptr) {
    PosePointer below;
    PosePointer above;
    if (!context.getInputValue(lower->inputPose, &below) || !context.getInputValue(upper->inputPose, &above))
      return false;
    // The strict search gives lower < x < upper, so the divisor is positive. With inputs at 0, 1
    // and 3 and x = 1.5, the neighbours are 1 and 3 and the weight is 0.5 / 2 = 0.25 towards the
    // upper pose. The result is built in the lower pose; if either pose is null, the lower one
    // goes out unblended.
    if (below && above) below->blend(*above, (x - lower->axisValue) / (upper->axisValue - lower->axisValue));
    context.setOutputValue(node.outputPose, below);
    return true;
  }
  // Outside the covered range the nearest end is used without extrapolation: for inputs at 0, 1
  // and 3, x = 5 gives the pose at 3.
  if (lower != nullptr || upper != nullptr)
    return writeInputPose(context, node, (lower != nullptr ? lower : upper)->inputPose);
  // Reached only when no input is linked.
  PosePointer empty = animation->allocBehaviorPose(false);
  if (!empty) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "[OneDimensionalBlendSpaceNode] evaluateOutputs(): invalid pose from AnimationEvalContext");
    return false;
  }
  context.setOutputValue(node.outputPose, empty);
  return true;
}

// --- mask

bool evaluateMask(NodeEvalContext& context, const MaskNode& node) {
  PosePointer pose;
  if (!context.getInputValue(node.inputPose, &pose)) return false;
  if (pose && pose->pose) {
    const animation::PoseMask& mask = stateOf(context, node).mask;
    animation::PoseMask& set = pose->pose->setMask;
    // Masks are applied only when their lengths agree, joints and floats independently; otherwise
    // that part of the pose stays unmasked. The intersection can clear entries but never set one,
    // and the stored transforms and values are not touched.
    if (mask.jointMask.size() == set.jointMask.size())
      animation::intersectMasks(set.jointMask, mask.jointMask, set.jointMask);
    if (mask.floatMask.size() == set.floatMask.size())
      animation::intersectMasks(set.floatMask, mask.floatMask, set.floatMask);
  }
  context.setOutputValue(node.outputPose, pose);
  return true;
}

// Finds an element of a compound array by its name member.
template <typename Element>
void nameElements(NodeTypeProperty& property) {
  // The position just past the name member, counted in bytes from the start of the element.
  property.array.keyPosition = static_cast<std::int32_t>(offsetof(Element, name) + sizeof(std::string));
  property.indexForKey = [](const NodeTypeProperty& self, const NodeRef& node, std::string_view key) -> std::int32_t {
    // The vector is located through the property's own member offset, so the same function serves
    // any node that holds such a vector. The search is linear, the first of several equal names
    // wins, and -1 means not found.
    const auto& elements = *node.at<const std::vector<Element>>(self.array.memberOffset);
    for (std::size_t i = 0; i < elements.size(); ++i)
      if (elements[i].name == key) return static_cast<std::int32_t>(i);
    return -1;
  };
}

NodeTypeProperty stringList(const char* name, std::int32_t offset) {
  // The property itself gets -1 as its offset; the real member offset is held by the array access.
  NodeTypeProperty list(name, dataTypeOf<std::string>, -1);
  list.array = vectorArrayAccess<std::string>(offset);
  return list;
}

}  // namespace

animation::PoseMask MaskNode::buildMask(const std::vector<std::string>& jointNames,
                                        const std::vector<std::string>& floatNames,
                                        const animation::Hierarchy& hierarchy, bool invert) {
  const std::vector<std::string>& joints = hierarchy.indexer.jointNames;
  const std::vector<std::string>& floats = hierarchy.indexer.floatNames;
  // The default pose's value count takes precedence over the number of names, so the mask has the
  // length evaluateMask compares with.
  const std::size_t floatCount = hierarchy.defaultPose ? hierarchy.defaultPose->floatValues.size() : floats.size();
  animation::PoseMask mask(static_cast<std::int32_t>(hierarchy.getJointCount()), static_cast<std::int32_t>(floatCount));
  const auto mark = [](const std::vector<std::string>& names, const std::vector<std::string>& wanted,
                       std::vector<std::uint8_t>& part) {
    for (const std::string& name : wanted) {
      const auto found = std::find(names.begin(), names.end(), name);
      const auto index = static_cast<std::size_t>(found - names.begin());
      // Names the hierarchy does not know are ignored. The second test covers a name list that is
      // longer than the mask part.
      if (found != names.end() && index < part.size()) part[index] = 1;
    }
  };
  mark(joints, jointNames, mask.jointMask);
  mark(floats, floatNames, mask.floatMask);
  // Must follow both marking passes, as it flips joints and floats together: marking B among A, B,
  // C gives 0,1,0, which becomes 1,0,1.
  if (invert) mask.invert();
  return mask;
}

void MaskNode::initState(State& state, DataflowGraph& graph, const MaskNode& node) {
  state.graph = &graph;
  Behavior* behavior = graph.behavior();
  if (behavior == nullptr) return;
  State* self = &state;
  // The names and the flag are captured by value, so the listener does not refer to the node. The
  // state is captured by address and must not move while the listener is registered.
  state.refreshListener = behavior->addRefreshAnimAssetsListener(
      [self, jointNames = node.jointNames, floatNames = node.floatNames, invert = node.invert](
          const ::events::EventId&, const Behavior::ResolverPayload& resolver) {
        std::shared_ptr<const animation::Hierarchy> hierarchy = resolver ? resolver->getHierarchy() : nullptr;
        // The mask is replaced as a whole, so nothing built for an earlier hierarchy survives a
        // refresh.
        self->mask = hierarchy ? buildMask(jointNames, floatNames, *hierarchy, invert) : animation::PoseMask();
        return true;
      });
}

namespace nodes {

void registerLayerPosesNode() {
  using Node = LayerPosesNode;
  using Layer = Node::Layer;
  NodeTypeMembers members;
  members.name = "layerPoses";
  members.outputs.emplace_back("outputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, outputPose));
  NodeTypeProperty layers;
  layers.name = "layers";
  layers.valueSize = sizeof(Layer);
  layers.array = vectorArrayAccess<Layer>(KYX_NODE_MEMBER_OFFSET(Node, layers));
  // Has to come after the array access is assigned, because that assignment would overwrite the
  // key position set here.
  nameElements<Layer>(layers);
  // Offsets of element members are relative to one Layer, unlike the array's own offset, which is
  // relative to the node.
  layers.properties.emplace_back("name", dataTypeOf<std::string>, static_cast<std::int32_t>(offsetof(Layer, name)));
  layers.inputs.emplace_back("inputPose", dataTypeOf<PosePointer>, static_cast<std::int32_t>(offsetof(Layer, inputPose)));
  layers.inputs.emplace_back("inputWeight", dataTypeOf<float>, static_cast<std::int32_t>(offsetof(Layer, inputWeight)));
  members.properties.push_back(std::move(layers));
  members.properties.emplace_back("fillAdditiveBaseWithDefault", dataTypeOf<bool>,
                                  KYX_NODE_MEMBER_OFFSET(Node, fillAdditiveBaseWithDefault));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateLayers>);
}

void registerOneDimensionalBlendSpaceNode() {
  using Node = OneDimensionalBlendSpaceNode;
  using Input = Node::PoseInput;
  NodeTypeMembers members;
  members.name = "oneDimensionalBlendSpace";
  members.inputs.emplace_back("inputAxis", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, inputAxis));
  members.outputs.emplace_back("outputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, outputPose));
  NodeTypeProperty inputs;
  inputs.name = "poseInputs";
  inputs.valueSize = sizeof(Input);
  // Elements have no name member, so no lookup by key is installed for them.
  inputs.array = vectorArrayAccess<Input>(KYX_NODE_MEMBER_OFFSET(Node, poseInputs));
  inputs.properties.emplace_back("axisValue", dataTypeOf<float>, static_cast<std::int32_t>(offsetof(Input, axisValue)));
  inputs.inputs.emplace_back("inputPose", dataTypeOf<PosePointer>, static_cast<std::int32_t>(offsetof(Input, inputPose)));
  members.properties.push_back(std::move(inputs));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateBlendSpace>);
}

void registerMaskNode() {
  using Node = MaskNode;
  NodeTypeMembers members;
  members.name = "mask";
  members.inputs.emplace_back("inputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, inputPose));
  members.outputs.emplace_back("outputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, outputPose));
  members.properties.push_back(stringList("jointNames", KYX_NODE_MEMBER_OFFSET(Node, jointNames)));
  members.properties.push_back(stringList("floatNames", KYX_NODE_MEMBER_OFFSET(Node, floatNames)));
  members.properties.emplace_back("invert", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(Node, invert));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateMask>);
}

}  // namespace nodes
}  // namespace avatar::behavior
