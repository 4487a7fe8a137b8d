/*
 * Defines how the tests' small node types behave and enters them in the node type registry. Each
 * registration describes ports and properties as byte offsets into the node struct, moves that
 * description into a NodeType, adds creation, destruction and, where there is one, evaluation, and
 * registers it under a name and a C++ class. When evaluated, a node pulls its inputs through the
 * context and passes its output back through it or as a returned float. registerTestTypes has to
 * run before the types are looked up by name.
 */
#include "test_nodes.h"

#include <mutex>
#include <typeinfo>

#include "behavior/data_type.h"
#include "behavior/node_ref.h"
#include "behavior/animation_context.h"
#include "behavior/behavior_library.h"
#include "behavior/dataflow_graph.h"
#include "behavior/float_node.h"
#include "behavior/node_eval_context.h"
#include "behavior/node_type_registry.h"
#include "animation/pose.h"
#include "logger/logger.h"
#include "behavior/port_arrays.h"
#include "behavior/value_types.h"

namespace behavior_test {
namespace {

using namespace avatar::behavior;

// Fills in how instances are made and freed. The deletion goes through a NodeInstance pointer, so
// it relies on that base having a virtual destructor.
template <typename Node>
void setInstance(NodeType& type) {
  type.instanceSize = sizeof(Node);
  type.instanceAlignment = alignof(Node);
  type.create = []() -> NodeInstance* { return new Node(); };
  type.destroy = [](NodeInstance* node) { delete node; };
}

// Registers a type whose evaluation, if given, writes its outputs itself through the context.
// Leaving it out gives a type that can be described and inspected but has no evaluate function, as
// for "mixer" and "withProperties".
template <typename Node>
const NodeType* registerAs(NodeTypeMembers members, NodeType::Evaluate evaluate = nullptr) {
  NodeType type;
  type = std::move(members);
  setInstance<Node>(type);
  type.evaluate = evaluate;
  return registerNodeType(type, typeid(Node));
}

// A float node type given as the typed evaluation of its output.
template <typename Node, auto output, auto typed>
const NodeType* registerAsFloat(NodeTypeMembers members, std::int32_t outputOffset) {
  NodeType type;
  type = std::move(members);
  setInstance<Node>(type);
  nodes::setFloatEvaluation<Node, output, typed>(type, outputOffset);
  return registerNodeType(type, typeid(Node));
}

// The value is returned rather than written here; the second field says that there is one, and the
// third is false because no other output was written.
FloatEvaluation sourceValue(NodeEvalContext&, FloatSourceNode& node) {
  ++node.evaluations;
  return {node.value, true, false};
}

void registerFloatSource() {
  NodeTypeMembers members;
  members.name = "floatSource";
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(FloatSourceNode, output));
  // No default is passed: it is taken from a freshly made node, so the 0.25 comes from the
  // member's initialiser in the struct.
  members.properties.emplace_back("value", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(FloatSourceNode, value));
  registerAsFloat<FloatSourceNode, &FloatSourceNode::output, sourceValue>(
      std::move(members), KYX_NODE_MEMBER_OFFSET(FloatSourceNode, output));
}

void registerPassThrough() {
  NodeTypeMembers members;
  members.name = "passThrough";
  // Neither port fixes a type, so the node never reads a value itself; its evaluation hands the
  // request for the output on to the input.
  members.inputs.emplace_back("input", dataTypeOf<RuntimeResolvedValue>,
                              KYX_NODE_MEMBER_OFFSET(PassThroughNode, input));
  members.outputs.emplace_back("output", dataTypeOf<RuntimeResolvedValue>,
                               KYX_NODE_MEMBER_OFFSET(PassThroughNode, output));
  registerAs<PassThroughNode>(std::move(members), [](NodeEvalContext* context, NodeInstance* instance) {
    auto& node = static_cast<PassThroughNode&>(*instance);
    ++node.evaluations;
    return context->evaluateInput(node.output, node.input);
  });
}

// An input that gives no value adds nothing: 1, no value and 2 sum to 3. An empty array gives 0,
// which still counts as a value.
FloatEvaluation sumOfInputs(NodeEvalContext& context, FloatSumNode& node) {
  ++node.evaluations;
  float sum = 0.0f;
  for (const NodeInputLink& input : node.inputs) {
    float value = 0.0f;
    if (context.getInputValue(input, &value)) sum += value;
  }
  const float spare = sum;  // its address goes to the slot's write, the sum's does not
  // The sum is returned while "spare" is written on the spot, and the third field carries the
  // result of that write.
  return {sum, true, context.setOutputValue(node.spare, spare)};
}

void registerFloatSum() {
  NodeTypeMembers members;
  members.name = "floatSum";
  // The offset is -1 because the array accessor set next locates the vector; there is no single
  // link member to point at.
  NodeTypeInput inputs("inputs", dataTypeOf<float>, -1);
  inputs.array = vectorArrayAccess<NodeInputLink>(KYX_NODE_MEMBER_OFFSET(FloatSumNode, inputs));
  members.inputs.push_back(std::move(inputs));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(FloatSumNode, output));
  members.outputs.emplace_back("spare", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(FloatSumNode, spare));
  registerAsFloat<FloatSumNode, &FloatSumNode::output, sumOfInputs>(std::move(members),
                                                                   KYX_NODE_MEMBER_OFFSET(FloatSumNode, output));
}

// The context's error calls take the level as a plain integer.
constexpr auto kError = static_cast<std::int32_t>(logger::Level::Error);

// A missing input and an input over the limit are reported separately, and both return an empty
// result, so no value is produced. With the default limit of 1, an input of 1 passes and 1.5 is an
// error, because the comparison is strict.
FloatEvaluation guardedInput(NodeEvalContext& context, FloatGuardNode& node) {
  ++node.evaluations;
  float value = 0.0f;
  if (!context.getInputValue(node.input, &value)) {
    context.reportError(kError, __FILE__, __LINE__, "the guard's input gave no value");
    return {};
  }
  if (value > node.limit) {
    context.reportErrorFormatted(kError, __FILE__, __LINE__, "{} is over the guard's limit {}", value, node.limit);
    return {};
  }
  return {value, true, false};
}

void registerFloatGuard() {
  NodeTypeMembers members;
  members.name = "floatGuard";
  members.inputs.emplace_back("input", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(FloatGuardNode, input));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(FloatGuardNode, output));
  members.properties.emplace_back("limit", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(FloatGuardNode, limit));
  registerAsFloat<FloatGuardNode, &FloatGuardNode::output, guardedInput>(
      std::move(members), KYX_NODE_MEMBER_OFFSET(FloatGuardNode, output));
}

void registerReadTwice() {
  NodeTypeMembers members;
  members.name = "readTwice";
  members.inputs.emplace_back("input", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(ReadTwiceNode, input));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(ReadTwiceNode, output));
  registerAs<ReadTwiceNode>(std::move(members), [](NodeEvalContext* context, NodeInstance* instance) {
    auto& node = static_cast<ReadTwiceNode&>(*instance);
    float first = 0.0f;
    float second = 0.0f;
    // The two reads are separate requests for the same link, so a source feeding 0.25 gives 0.5.
    // The sum is written whether or not the reads succeeded.
    context->getInputValue(node.input, &first);
    context->getInputValue(node.input, &second);
    return context->setOutputValue(node.output, first + second);
  });
}

// Size serves as both the size and the alignment of the state block, so it has to be a power of
// two.
template <int Size>
void registerStateNode(const char* name) {
  using Node = StateNode<Size>;
  NodeTypeMembers members;
  members.name = name;
  members.inputs.emplace_back("input", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, input));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, output));
  NodeType type;
  // This assignment resets the state fields, so they are set only after it; the other way round
  // the type would end up with a state size of 0.
  type = std::move(members);
  setInstance<Node>(type);
  type.stateSize = Size;
  type.stateAlignment = Size;
  // Names the member of the node that holds where its block lies within the graph's state memory.
  type.stateOffsetMember = KYX_NODE_MEMBER_OFFSET(Node, stateOffsetValue);
  // Nothing is placed in the block; the callbacks only count, so tests can compare constructions
  // with destructions.
  type.constructState = [](void*, DataflowGraph*, NodeInstance*) { ++stateConstructions; };
  type.destroyState = [](void*) { ++stateDestructions; };
  type.evaluate = [](NodeEvalContext* context, NodeInstance* instance) {
    auto& node = static_cast<Node&>(*instance);
    return context->evaluateInput(node.output, node.input);
  };
  registerNodeType(type, typeid(Node));
}

// A pooled pose of the evaluation's animation context with joint 0 set at x, or no pose.
bool writePoseAtX(NodeEvalContext& context, const NodeOutputLink& output, float x) {
  AnimationEvalContext* animation = context.evalSubContext<EvalSubContexts::Animation>();
  std::shared_ptr<BehaviorPose> pose = animation != nullptr ? animation->allocBehaviorPose(false) : nullptr;
  // Without an animation context or a pose to hand out, a null pose is written as the output's
  // value, so readers have to check the pointer as well as the result of the read.
  if (!pose) return context.setOutputValue(output, nullptr);
  pose->pose->jointTransforms[0].translation.x = x;
  // The mask entry marks joint 0 as set; the other joints are not touched here.
  pose->pose->setMask.jointMask[0] = 1;
  return context.setOutputValue(output, pose);
}

void registerPoseSource() {
  NodeTypeMembers members;
  members.name = "poseSource";
  members.outputs.emplace_back("output", dataTypeOf<std::shared_ptr<BehaviorPose>>,
                               KYX_NODE_MEMBER_OFFSET(PoseSourceNode, output));
  members.properties.emplace_back("rootX", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(PoseSourceNode, rootX));
  registerAs<PoseSourceNode>(std::move(members), [](NodeEvalContext* context, NodeInstance* instance) {
    auto& node = static_cast<PoseSourceNode&>(*instance);
    ++node.evaluations;
    return writePoseAtX(*context, node.output, node.rootX);
  });
}

void registerTimePose() {
  NodeTypeMembers members;
  members.name = "timePose";
  members.outputs.emplace_back("output", dataTypeOf<std::shared_ptr<BehaviorPose>>,
                               KYX_NODE_MEMBER_OFFSET(TimePoseNode, output));
  registerAs<TimePoseNode>(std::move(members), [](NodeEvalContext* context, NodeInstance* instance) {
    // The position follows the evaluation's time step: a delta time of 0.5 puts joint 0 at x =
    // 0.5.
    return writePoseAtX(*context, static_cast<TimePoseNode&>(*instance).output, context->deltaTime());
  });
}

void registerPoseBlend() {
  NodeTypeMembers members;
  members.name = "poseBlend";
  members.inputs.emplace_back("input0", dataTypeOf<std::shared_ptr<BehaviorPose>>,
                              KYX_NODE_MEMBER_OFFSET(PoseBlendNode, input0));
  members.inputs.emplace_back("input1", dataTypeOf<std::shared_ptr<BehaviorPose>>,
                              KYX_NODE_MEMBER_OFFSET(PoseBlendNode, input1));
  members.outputs.emplace_back("output", dataTypeOf<std::shared_ptr<BehaviorPose>>,
                               KYX_NODE_MEMBER_OFFSET(PoseBlendNode, output));
  members.properties.emplace_back("alpha", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(PoseBlendNode, alpha));
  registerAs<PoseBlendNode>(std::move(members), [](NodeEvalContext* context, NodeInstance* instance) {
    auto& node = static_cast<PoseBlendNode&>(*instance);
    std::shared_ptr<BehaviorPose> base;
    std::shared_ptr<BehaviorPose> other;
    // Without a base there is nothing to blend into, so a null pose goes out and input1 is not
    // even requested.
    if (!context->getInputValue(node.input0, &base) || !base) return context->setOutputValue(node.output, nullptr);
    // A missing second pose is no failure: the base then passes through unblended. The blend
    // changes the base pose itself and takes no further pose from the pool.
    if (context->getInputValue(node.input1, &other) && other) base->blend(*other, node.alpha);
    return context->setOutputValue(node.output, base);
  });
}

void registerInnerGraph() {
  using Node = InnerGraphNode;
  NodeTypeMembers members;
  members.name = "innerGraph";
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, output));
  NodeType type;
  type = std::move(members);
  setInstance<Node>(type);
  type.stateSize = sizeof(InnerGraphNode::State);
  type.stateAlignment = alignof(InnerGraphNode::State);
  type.stateOffsetMember = KYX_NODE_MEMBER_OFFSET(Node, stateOffsetValue);
  // The state holds a shared pointer, so it needs real construction in the raw block. Its
  // counterpart below calls the destructor explicitly, which releases the graph but does not free
  // the block, since that is part of the graph's state memory.
  type.constructState = [](void* state, DataflowGraph*, NodeInstance*) { new (state) InnerGraphNode::State(); };
  type.destroyState = [](void* state) { static_cast<InnerGraphNode::State*>(state)->~State(); };
  type.evaluate = [](NodeEvalContext* context, NodeInstance* instance) {
    auto& node = static_cast<Node&>(*instance);
    // The block is found by adding the node's stored offset to the start of the current graph's
    // state memory: an offset of 32 means 32 bytes in.
    auto& state = *reinterpret_cast<InnerGraphNode::State*>(context->graphStateMemory().data() + node.stateOffsetValue);
    // The result is kept in a local because the inner graph may be released before the return. The
    // reset has to follow the read, which still uses the instance.
    const bool read = context->evaluateSubGraphOutput(node.output, state.graph.get(), 0);
    if (state.dropAfterRead) state.graph.reset();
    return read;
  };
  registerNodeType(type, typeid(Node));
}

void registerMixer() {
  using Node = MixerNode;
  using Layer = MixerNode::Layer;
  NodeTypeMembers members;
  members.name = "mixer";
  // Describes one element of the array: the offsets of name, weight and gain count from the start
  // of a Layer, not from the node. The accessor finds the vector within the node, and valueSize
  // gives the size of one element.
  NodeTypeProperty layers;
  layers.name = "layers";
  layers.valueSize = sizeof(Layer);
  layers.array = vectorArrayAccess<Layer>(KYX_NODE_MEMBER_OFFSET(Node, layers));
  // The key position is the end of the name member, not its start: with name at offset 0 and a
  // 32-byte string it is 32. A value of -1 would mean no key.
  layers.array.keyPosition = static_cast<std::int32_t>(offsetof(Layer, name) + sizeof(std::string));
  layers.properties.emplace_back("name", dataTypeOf<std::string>, static_cast<std::int32_t>(offsetof(Layer, name)));
  layers.properties.emplace_back("weight", dataTypeOf<float>, static_cast<std::int32_t>(offsetof(Layer, weight)));
  layers.inputs.emplace_back("gain", dataTypeOf<float>, static_cast<std::int32_t>(offsetof(Layer, gain)));
  members.properties.push_back(std::move(layers));
  NodeTypeInput poses("poses", dataTypeOf<float>, -1);
  poses.array = vectorArrayAccess<NodeInputLink>(KYX_NODE_MEMBER_OFFSET(Node, poses));
  members.inputs.push_back(std::move(poses));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, output));
  registerAs<Node>(std::move(members));
}

void registerPropertiesNode() {
  using Node = PropertiesNode;
  NodeTypeMembers members;
  members.name = "withProperties";
  members.deprecatedNames = {"oldProperties"};
  members.properties.emplace_back("speed", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, speed),
                                  std::unordered_set<std::string>{"rate"});
  members.properties.emplace_back("label", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, label));
  NodeTypeProperty weights("weights", dataTypeOf<float>, -1);
  weights.array = vectorArrayAccess<float>(KYX_NODE_MEMBER_OFFSET(Node, weights));
  // Replaces the accessor's own resize so that added elements start at 0.5, where a plain vector
  // resize would give 0. Growing from one element to three keeps the first and appends two of 0.5.
  // The property's default is element 0 of a one-element array, so it is 0.5 too. The lambda
  // captures nothing and gets the member offset through self.
  weights.array.resize = [](const PortArrayAccess& self, const NodeRef& node, std::int32_t count) {
    node.at<std::vector<float>>(self.memberOffset)->resize(static_cast<std::size_t>(count), 0.5f);
    return true;
  };
  members.properties.push_back(std::move(weights));
  // A compound property has no data type, only an offset and a size; the offsets of its members
  // and of its input count from the start of Limits.
  NodeTypeProperty limits;
  limits.name = "limits";
  limits.memberOffset = KYX_NODE_MEMBER_OFFSET(Node, limits);
  limits.valueSize = sizeof(Node::Limits);
  limits.properties.emplace_back("low", dataTypeOf<float>, static_cast<std::int32_t>(offsetof(Node::Limits, low)));
  limits.properties.emplace_back("high", dataTypeOf<float>, static_cast<std::int32_t>(offsetof(Node::Limits, high)));
  limits.inputs.emplace_back("gate", dataTypeOf<float>, static_cast<std::int32_t>(offsetof(Node::Limits, gate)));
  members.properties.push_back(std::move(limits));
  NodeTypeInput a("a", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, a));
  // The old name "b" deliberately equals the name of the next input. The order of the two matters:
  // "a" is added first, so looking up "b" yields index 0 with a warning, and a test relies on
  // that.
  a.deprecatedNames = {"b"};
  members.inputs.push_back(std::move(a));
  members.inputs.emplace_back("b", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, b));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, output));
  registerAs<Node>(std::move(members));
}

}  // namespace

void registerTestTypes() {
  static std::once_flag once;
  // Repeated calls do nothing, and a thread that arrives during the first call waits until it has
  // finished. The library is initialised before the first type is registered.
  std::call_once(once, [] {
    initializeBehaviorLibrary();
    registerFloatSource();
    registerPassThrough();
    registerFloatSum();
    registerFloatGuard();
    registerReadTwice();
    registerStateNode<4>("state4");
    registerStateNode<16>("state16");
    registerStateNode<8>("state8");
    registerPropertiesNode();
    registerPoseSource();
    registerTimePose();
    registerPoseBlend();
    registerInnerGraph();
    registerMixer();
  });
}

}  // namespace behavior_test
