/*
 * Builds a NodeType description for each test node class and enters it in the node type registry.
 * A register function fills a NodeTypeMembers with names, data types and member offsets, moves it
 * into a NodeType, adds instance creation and destruction, and registers the result under the
 * class's typeid. The offsets tie these descriptions to the struct layouts in the header, so both
 * change together. registerTestTypes runs the whole sequence, built-in data types first.
 */
#include "test_nodes.h"

#include <mutex>
#include <typeinfo>

#include "behavior/BuiltinDataTypes.h"
#include "behavior/DataType.h"
#include "behavior/NodeRef.h"
#include "behavior/NodeTypeRegistry.h"
#include "behavior/PortArrays.h"
#include "behavior/ValueTypes.h"

namespace behavior_test {
namespace {

using namespace avatar::behavior;

// Size, alignment, create and destroy all come from the same Node, so they agree with each other.
// An instance from create is heap-allocated and lives until it is passed to destroy.
template <typename Node>
void setInstance(NodeType& type) {
  type.instanceSize = sizeof(Node);
  type.instanceAlignment = alignof(Node);
  type.create = []() -> NodeInstance* { return new Node(); };
  type.destroy = [](NodeInstance* node) { delete node; };
}

template <typename Node>
const NodeType* registerAs(NodeTypeMembers members) {
  NodeType type;
  type = std::move(members);
  setInstance<Node>(type);
  return registerNodeType(type, typeid(Node));
}

void registerFloatSource() {
  NodeTypeMembers members;
  members.name = "floatSource";
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(FloatSourceNode, output));
  members.properties.emplace_back("value", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(FloatSourceNode, value));
  registerAs<FloatSourceNode>(std::move(members));
}

void registerPassThrough() {
  NodeTypeMembers members;
  members.name = "passThrough";
  members.inputs.emplace_back("input", dataTypeOf<RuntimeResolvedValue>,
                              KYX_NODE_MEMBER_OFFSET(PassThroughNode, input));
  members.outputs.emplace_back("output", dataTypeOf<RuntimeResolvedValue>,
                               KYX_NODE_MEMBER_OFFSET(PassThroughNode, output));
  registerAs<PassThroughNode>(std::move(members));
}

void registerFloatSum() {
  NodeTypeMembers members;
  members.name = "floatSum";
  // The offset is -1 because no single link member backs this input; its elements are reached
  // through the array access set below, which points at the vector.
  NodeTypeInput inputs("inputs", dataTypeOf<float>, -1);
  inputs.array = vectorArrayAccess<NodeInputLink>(KYX_NODE_MEMBER_OFFSET(FloatSumNode, inputs));
  members.inputs.push_back(std::move(inputs));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(FloatSumNode, output));
  members.outputs.emplace_back("spare", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(FloatSumNode, spare));
  registerAs<FloatSumNode>(std::move(members));
}

void registerReadTwice() {
  NodeTypeMembers members;
  members.name = "readTwice";
  members.inputs.emplace_back("input", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(ReadTwiceNode, input));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(ReadTwiceNode, output));
  registerAs<ReadTwiceNode>(std::move(members));
}

// Size is both the size and the alignment of the state block, so it has to be a power of two. The
// state fields must be filled in before registerNodeType, so the steps of registerAs are repeated
// here with those fields added.
template <int Size>
void registerStateNode(const char* name) {
  using Node = StateNode<Size>;
  NodeTypeMembers members;
  members.name = name;
  members.inputs.emplace_back("input", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, input));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, output));
  NodeType type;
  type = std::move(members);
  setInstance<Node>(type);
  type.stateSize = Size;
  type.stateAlignment = Size;
  type.stateOffsetMember = KYX_NODE_MEMBER_OFFSET(Node, stateOffsetValue);
  // Both callbacks leave the block untouched and only count. The counters are shared by all sizes,
  // so a count covers state4, state8 and state16 together.
  type.constructState = [](void*, DataflowGraph*, NodeInstance*) { ++stateConstructions; };
  type.destroyState = [](void*) { ++stateDestructions; };
  registerNodeType(type, typeid(Node));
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
  // Elements added by growing start at 0.5 rather than zero, and existing ones keep their values:
  // {1.0} resized to 3 becomes {1.0, 0.5, 0.5}.
  weights.array.resize = [](const PortArrayAccess& self, const NodeRef& node, std::int32_t count) {
    node.at<std::vector<float>>(self.memberOffset)->resize(static_cast<std::size_t>(count), 0.5f);
    return true;
  };
  members.properties.push_back(std::move(weights));
  NodeTypeProperty limits;
  limits.name = "limits";
  limits.memberOffset = KYX_NODE_MEMBER_OFFSET(Node, limits);
  limits.valueSize = sizeof(Node::Limits);
  // Offsets of nested members count from the start of Limits, not of the node; limits.memberOffset
  // supplies the rest of the way.
  limits.properties.emplace_back("low", dataTypeOf<float>, static_cast<std::int32_t>(offsetof(Node::Limits, low)));
  limits.properties.emplace_back("high", dataTypeOf<float>, static_cast<std::int32_t>(offsetof(Node::Limits, high)));
  limits.inputs.emplace_back("gate", dataTypeOf<float>, static_cast<std::int32_t>(offsetof(Node::Limits, gate)));
  members.properties.push_back(std::move(limits));
  NodeTypeInput a("a", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, a));
  // The old name of "a" is also the current name of the next input, so "b" matches one input by
  // its old name and another by its present one.
  a.deprecatedNames = {"b"};
  members.inputs.push_back(std::move(a));
  members.inputs.emplace_back("b", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, b));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, output));
  registerAs<Node>(std::move(members));
}

}  // namespace

void registerTestTypes() {
  static std::once_flag once;
  // Threads that arrive during the first call wait for it to finish, so the types are registered
  // whenever this returns.
  std::call_once(once, [] {
    registerBuiltinDataTypes();
    registerFloatSource();
    registerPassThrough();
    registerFloatSum();
    registerReadTwice();
    registerStateNode<4>("state4");
    registerStateNode<16>("state16");
    registerStateNode<8>("state8");
    registerPropertiesNode();
  });
}

}  // namespace behavior_test
