/*
 * Implements nodes that choose or mix two inputs by an alpha, registers them, and finds the right
 * one for a value type. Floats and poses have a real cross-fade, while other types fall back to a
 * node that forwards the nearer input. The lookup caches its answers on first use, so registration
 * has to come first.
 */
#include "behavior/nodes/blend_nodes.h"

#include <memory>
#include <unordered_map>

#include "behavior/behavior_pose.h"
#include "behavior/data_type.h"
#include "behavior/node_type_families.h"
#include "behavior/nodes/node_class.h"
#include "core/memory/allocator.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;
using PosePointer = std::shared_ptr<BehaviorPose>;

// If the input yields no value the alpha stays 0, which selects input0 in the cross-fade.
float readAlpha(NodeEvalContext& context, const NodeInputLink& input) {
  float alpha = 0.0f;
  context.getInputValue(input, &alpha);
  return alpha;
}

// a becomes the mix of itself (0) and b (1); a pose is blended in place.
void mixInto(float& a, const float& b, float alpha) { a = (1.0f - alpha) * a + b * alpha; }

// With either pose null, a is left as it stands.
void mixInto(PosePointer& a, const PosePointer& b, float alpha) {
  if (a && b) a->blend(*b, alpha);
}

template <typename T>
bool evaluateBlend(NodeEvalContext& context, const BlendNode<T>& node) {
  const float alpha = readAlpha(context, node.inputAlpha);
  // At or beyond an end only the chosen input is evaluated here, so the other branch costs
  // nothing.
  if (alpha <= 0.0f) return context.evaluateInput(node.output, node.input0);
  if (alpha >= 1.0f) return context.evaluateInput(node.output, node.input1);
  T a{};
  T b{};
  const bool hasA = context.getInputValue(node.input0, &a);
  const bool hasB = context.getInputValue(node.input1, &b);
  if (!hasA && !hasB) return false;
  // An alpha of 0.25 between 10 and 20 gives 0.75 * 10 + 0.25 * 20 = 12.5. When only one input has
  // a value, that one goes out unmixed.
  if (hasA && hasB) mixInto(a, b, alpha);
  context.setOutputValue(node.output, hasA ? a : b);  // written from the variable, with no copy between
  return true;
}

// The value itself is never read, only forwarded, so its type does not matter. With a threshold of
// 0.5, an alpha of 0.5 picks input0 and 0.6 picks input1.
bool evaluateNearest(NodeEvalContext& context, const BlendToNearestNode& node) {
  const float alpha = readAlpha(context, node.inputAlpha);
  return context.evaluateInput(node.output, node.alphaThreshold >= alpha ? node.input0 : node.input1);
}

template <typename Node>
NodeTypeMembers blendPorts(const char* name, const DataType* valueType) {
  NodeTypeMembers members;
  members.name = name;
  members.inputs.emplace_back("input0", valueType, KYX_NODE_MEMBER_OFFSET(Node, input0));
  members.inputs.emplace_back("input1", valueType, KYX_NODE_MEMBER_OFFSET(Node, input1));
  members.inputs.emplace_back("inputAlpha", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, inputAlpha));
  members.outputs.emplace_back("output", valueType, KYX_NODE_MEMBER_OFFSET(Node, output));
  return members;
}

template <typename T>
void registerBlend(const char* name) {
  using Node = BlendNode<T>;
  registerNodeClass<Node>(blendPorts<Node>(name, dataTypeOf<T>), evaluateAs<Node, evaluateBlend<T>>);
}

void registerBlendToNearest() {
  using Node = BlendToNearestNode;
  NodeTypeMembers members = blendPorts<Node>("blendToNearest", dataTypeOf<RuntimeResolvedValue>);
  members.properties.emplace_back("alphaThreshold", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, alphaThreshold));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateNearest>);
}

}  // namespace

void registerBlendNodeTypes() {
  registerBlend<float>("blendFloatNode");
  registerBlend<PosePointer>("blendPoseNode");
  registerBlendToNearest();
}

// The table is filled once, at the first call. A type not registered by then is stored as null for
// good, and its lookups go to the fallback.
const NodeType* findBlendNodeType(const DataType* type) {
  struct Table {
    std::unordered_map<const DataType*, const NodeType*> byValueType;
    const NodeType* fallback = nullptr;
  };
  // Never destroyed, and made from the default heap: graphs on workers read it to the end.
  static const Table* const table = [] {
    const mem::UntrackedScope untracked;
    auto* made = new Table();
    made->byValueType.emplace(dataTypeOf<float>, findNodeTypeOf<BlendNode<float>>());
    made->byValueType.emplace(dataTypeOf<PosePointer>, findNodeTypeOf<BlendNode<PosePointer>>());
    made->fallback = findNodeTypeOf<BlendToNearestNode>();
    return made;
  }();
  const auto found = table->byValueType.find(type);
  return found != table->byValueType.end() && found->second != nullptr ? found->second : table->fallback;
}

}  // namespace avatar::behavior
