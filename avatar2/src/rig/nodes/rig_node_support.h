#pragma once

#include <any>
#include <optional>
#include <typeinfo>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "behavior/node_eval_context.h"
#include "behavior/node_instance.h"
#include "behavior/node_type.h"
#include "core/math/transform.h"
#include "rig/value_ref.h"
#include "rig/compiler/compiler_node.h"
#include "rig/compiler/dependency_tree.h"
#include "rig/compiler/rig_graph_compiler.h"

// What every rig node type shares: the compile-time evaluation steps (enter, read,
// declare, mark, leave), resolving ports to references in the compile hooks, and the
// registration of the node class.
namespace runtime_rig::nodes {

using avatar::behavior::NodeEvalContext;
using avatar::behavior::NodeInputLink;
using avatar::behavior::NodeInstance;
using avatar::behavior::NodeOutputLink;
using compiler::EvalContext;

// The reference kinds per value: transforms and floats carry an index.
template <typename T>
struct RefKind {
  template <typename U>
  using Type = ValueRef<U>;
};
template <>
struct RefKind<math::Transform> {
  template <typename U>
  using Type = IndexedValueRef<U>;
};
template <>
struct RefKind<float> {
  template <typename U>
  using Type = IndexedValueRef<U>;
};
// What an input resolves to, and what an output must hold.
template <typename T>
using InputRef = typename RefKind<T>::template Type<const T>;
template <typename T>
using OutputRef = typename RefKind<T>::template Type<T>;

// The rig compiler's context of the evaluation, or null outside a compilation.
inline EvalContext* rigContext(NodeEvalContext& context) {
  return context.evalSubContext<avatar::behavior::EvalSubContexts::RigCompiler>();
}

// Enters the node's compile node for the scope.
class NodeScope {
 public:
  NodeScope(EvalContext& rig, NodeInstance& node) : rig_(rig) { rig_.pushNode(&node); }
  NodeScope(const NodeScope&) = delete;
  NodeScope& operator=(const NodeScope&) = delete;
  ~NodeScope() { rig_.popNode(); }

 private:
  EvalContext& rig_;
};

// A data func handing out copies of the reference.
template <typename Ref>
compiler::Node::DataFunc offer(const Ref& reference) {
  return [reference]() { return std::any(reference); };
}

// Reads the input (evaluating, and so linking, the upstream node) with the offer, which
// may be empty; the value lands in the destination.
template <typename Value>
bool readInput(NodeEvalContext& context, EvalContext& rig, const NodeInputLink& input, Value* destination,
               const compiler::Node::DataFunc& dataFunc = {}) {
  rig.setInputDataFunc(&input, dataFunc);
  const bool read = context.getInputValue(input, destination);
  rig.clearInputDataFunc();
  return read;
}

// Declares the output with the reference and, when a consumer pulls this node, writes
// the referenced value as the output.
template <typename Value, typename Ref>
void declareOutput(NodeEvalContext& context, EvalContext& rig, const NodeOutputLink& output, const Ref& reference,
                   const Value& current) {
  rig.setOutputDataFunc(&output, offer(reference));
  if (rig.compiler->nodeStackSize() > 2) context.setOutputValue(output, current);
}

inline bool inputConnected(const NodeInputLink& input) { return input.isLinked(); }

// The input's reference: the read-only kind whole, or the pointer (and index) of the
// writable kind, whose holder travels only in unindexed references.
template <typename T>
std::optional<InputRef<T>> inputRefOf(const std::any& value) {
  if (const auto* held = std::any_cast<InputRef<T>>(&value)) return *held;
  if (const auto* held = std::any_cast<OutputRef<T>>(&value)) {
    InputRef<T> reference;
    reference.value = held->value;
    if constexpr (requires { reference.index; }) reference.index = held->index;
    else reference.dependency = held->dependency;
    return reference;
  }
  return std::nullopt;
}

// Logs the unresolved input or output ports of the member at that address.
bool reportUnresolved(const NodeInstance& node, const void* member);

template <typename T>
std::optional<InputRef<T>> resolveInput(compiler::Node& node, const NodeInputLink& input) {
  compiler::Node::Link* link = node.findInput(&input);
  if (link == nullptr) return std::nullopt;
  link->resolve();
  return inputRefOf<T>(link->value);
}

template <typename T>
std::optional<OutputRef<T>> resolveOutput(compiler::Node& node, const NodeOutputLink& output) {
  compiler::Node::Link* link = node.findOutput(&output);
  if (link == nullptr) return std::nullopt;
  link->resolve();
  if (const auto* held = std::any_cast<OutputRef<T>>(&link->value)) return *held;
  return std::nullopt;
}

// What a constraint drives of the joint its output reference designates.
enum class Drive { Whole, Position, Rotation };

// Marks the target joint behind the output's reference, when it designates one.
template <typename T>
void markDriven(EvalContext& rig, const NodeOutputLink& output, Drive drive) {
  const std::optional<OutputRef<T>> reference = resolveOutput<T>(rig.compiler->currentNode(), output);
  if (!reference) return;
  auto* const* dependency = std::any_cast<compiler::DependencyTree::Dependency*>(&reference->dependency);
  if (dependency == nullptr || *dependency == nullptr) return;
  if (drive != Drive::Rotation) (*dependency)->positionDriven = true;
  if (drive != Drive::Position) (*dependency)->rotationDriven = true;
}

// Registers a rig node class: no per-graph state, the evaluate function given.
void registerRigNodeType(avatar::behavior::NodeTypeMembers members, avatar::behavior::NodeType::Create create,
                         avatar::behavior::NodeType::Destroy destroy, std::int32_t size, std::int32_t alignment,
                         avatar::behavior::NodeType::Evaluate evaluate, const std::type_info& nodeClass);

// The evaluate function over the node's own class; false outside a rig compilation.
template <typename Node, bool (*evaluate)(NodeEvalContext&, EvalContext&, Node&)>
bool evaluateRigNode(NodeEvalContext* context, NodeInstance* node) {
  EvalContext* rig = rigContext(*context);
  if (rig == nullptr) return false;
  return evaluate(*context, *rig, static_cast<Node&>(*node));
}

template <typename Node, bool (*evaluate)(NodeEvalContext&, EvalContext&, Node&)>
void registerRigNode(avatar::behavior::NodeTypeMembers members) {
  registerRigNodeType(
      std::move(members), []() -> NodeInstance* { return new Node(); }, [](NodeInstance* node) { delete node; },
      static_cast<std::int32_t>(sizeof(Node)), static_cast<std::int32_t>(alignof(Node)),
      &evaluateRigNode<Node, evaluate>, typeid(Node));
}

// The compile hook of a constraint: the type's compile body over this node.
template <typename Node, bool (*body)(Node&, compiler::Compiler&, compiler::Node&)>
void installCompileHook(EvalContext& rig, Node& node) {
  rig.compiler->setCompileFunc(
      [instance = &node](compiler::Compiler& compiler, compiler::Node& compileNode) {
        return body(*instance, compiler, compileNode);
      });
}

}  // namespace runtime_rig::nodes
