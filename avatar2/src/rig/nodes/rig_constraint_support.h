#pragma once

#include <type_traits>

#include "behavior/value_types.h"
#include "rig/nodes/rig_node_support.h"

// Shared steps of the constraint node types' evaluation and compile hooks.
namespace runtime_rig::nodes {

// A reference with no index, as the indexed record the retargeter's operations take.
template <typename T>
IndexedValueRef<T> indexed(const ValueRef<T>& reference) {
  IndexedValueRef<T> result;
  result.value = reference.value;
  return result;
}

// Reads the input as a value of the port's type; only the link it makes matters.
template <typename Port>
void touchInput(NodeEvalContext& context, EvalContext& rig, const NodeInputLink& input) {
  Port scratch{};
  readInput(context, rig, input, &scratch);
}

// Reads three position inputs in order.
inline void touchPositions(NodeEvalContext& context, EvalContext& rig, const NodeInputLink& first,
                           const NodeInputLink& second, const NodeInputLink& third) {
  touchInput<avatar::behavior::Vec4f>(context, rig, first);
  touchInput<avatar::behavior::Vec4f>(context, rig, second);
  touchInput<avatar::behavior::Vec4f>(context, rig, third);
}

inline void declareOutput(EvalContext& rig, const NodeOutputLink& output) { rig.setOutputDataFunc(&output, {}); }

// The evaluation of a constraint with one input "in" (read as Port) and one output
// "out": a face chain's when asked, and marking the joint behind "out" (a reference of
// Out) when Out is given.
template <typename Node, typename Port, bool (*body)(Node&, compiler::Compiler&, compiler::Node&), bool face = false,
          typename Out = void, Drive drive = Drive::Whole>
bool evaluateInOut(NodeEvalContext& context, EvalContext& rig, Node& node) {
  NodeScope scope(rig, node);
  if constexpr (face) rig.dependencyTree().setFaceChain(true);
  installCompileHook<Node, body>(rig, node);
  touchInput<Port>(context, rig, node.in);
  declareOutput(rig, node.out);
  if constexpr (!std::is_void_v<Out>) markDriven<Out>(rig, node.out, drive);
  return true;
}

// Resolves an input (or output) of the node, or reports it and gives up.
#define RIG_RESOLVE_INPUT(variable, Type, compileNode, node, member)                    \
  const auto variable = ::runtime_rig::nodes::resolveInput<Type>(compileNode, node.member); \
  if (!variable) return ::runtime_rig::nodes::reportUnresolved(node, &node.member)
#define RIG_RESOLVE_OUTPUT(variable, Type, compileNode, node, member)                    \
  const auto variable = ::runtime_rig::nodes::resolveOutput<Type>(compileNode, node.member); \
  if (!variable) return ::runtime_rig::nodes::reportUnresolved(node, &node.member)

}  // namespace runtime_rig::nodes
