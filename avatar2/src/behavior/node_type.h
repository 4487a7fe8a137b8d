#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace avatar::behavior {

struct DataType;
struct FloatEvaluation;
struct NodeInputLink;
class NodeInstance;
class NodeRef;
class NodeEvalContext;
class DataflowGraph;
class BehaviorDefBuilder;

// How a port or property that is an array reaches its elements. Offsets are bytes into
// the node object (or compound value); -1 means none.
struct PortArrayAccess {
  std::int32_t memberOffset = -1;
  // Of a compound array property: the member whose end first reaches this position
  // names its elements in link paths (-1 unset).
  std::int32_t keyPosition = -1;
  std::int32_t (*count)(const PortArrayAccess& access, const NodeRef& node) = nullptr;
  // New elements are default-initialised, surplus ones destroyed.
  bool (*resize)(const PortArrayAccess& access, const NodeRef& node, std::int32_t count) = nullptr;
  // The element's link record (ports) or value (properties).
  void* (*element)(const PortArrayAccess& access, const NodeRef& node, std::int32_t index) = nullptr;
  const void* (*constElement)(const PortArrayAccess& access, const NodeRef& node, std::int32_t index) = nullptr;

  bool isArray() const { return memberOffset != -1; }
};

// Inputs addressed by a string key.
struct PortKeyedAccess {
  using Visitor = std::function<void(NodeInputLink& link)>;

  std::int32_t memberOffset = -1;
  // The link record under the key, made when absent; null when the key cannot be used.
  NodeInputLink* (*elementForKey)(const PortKeyedAccess& access, const NodeRef& node, std::string_view key) =
      nullptr;
  void (*visitAll)(const PortKeyedAccess& access, const NodeRef& node, const Visitor& visit) = nullptr;

  bool isKeyed() const { return memberOffset != -1; }
};

struct NodeTypeInput {
  NodeTypeInput() = default;
  NodeTypeInput(std::string inputName, const DataType* inputType, std::int32_t offset)
      : name(std::move(inputName)), type(inputType), memberOffset(offset) {}
  NodeTypeInput(const NodeTypeInput&) = default;
  NodeTypeInput& operator=(const NodeTypeInput&) = default;
  // Takes the names and copies the rest; the source keeps its type and offsets.
  NodeTypeInput(NodeTypeInput&& other) noexcept;
  NodeTypeInput& operator=(NodeTypeInput&& other) noexcept;

  std::string name;
  std::unordered_set<std::string> deprecatedNames;
  const DataType* type = nullptr;
  std::int32_t memberOffset = -1;  // of the NodeInputLink
  PortArrayAccess array;
  PortKeyedAccess keyed;
};

struct NodeTypeOutput {
  NodeTypeOutput() = default;
  NodeTypeOutput(std::string outputName, const DataType* outputType, std::int32_t offset)
      : name(std::move(outputName)), type(outputType), memberOffset(offset) {}

  std::string name;
  std::unordered_set<std::string> deprecatedNames;
  const DataType* type = nullptr;
  std::int32_t memberOffset = -1;  // of the NodeOutputLink
  PortArrayAccess array;
};

struct NodeTypeProperty;

// What node types and compound properties share.
struct NodeTypeMembers {
  NodeTypeMembers() = default;
  NodeTypeMembers(const NodeTypeMembers&) = default;
  NodeTypeMembers& operator=(const NodeTypeMembers&) = default;
  NodeTypeMembers(NodeTypeMembers&&) noexcept = default;
  NodeTypeMembers& operator=(NodeTypeMembers&&) noexcept = default;
  ~NodeTypeMembers();

  std::string name;
  std::unordered_set<std::string> deprecatedNames;
  std::vector<NodeTypeInput> inputs;
  std::vector<NodeTypeOutput> outputs;
  std::vector<NodeTypeProperty> properties;
};

struct NodeTypeProperty : NodeTypeMembers {
  NodeTypeProperty() = default;
  // A typed property at an offset, its size that of the type's representation.
  NodeTypeProperty(std::string propertyName, const DataType* propertyType, std::int32_t offset,
                   std::unordered_set<std::string> deprecated = {});

  // A compound property has no type: its value, valueSize bytes, is laid out by its
  // own inputs, outputs and properties.
  bool isCompound() const { return type == nullptr; }

  PortArrayAccess array;
  const DataType* type = nullptr;
  std::int32_t memberOffset = -1;
  std::int32_t valueSize = -1;
  // The element index under a key (-1 none) for keyed compound arrays.
  std::int32_t (*indexForKey)(const NodeTypeProperty& property, const NodeRef& node, std::string_view key) =
      nullptr;
  std::shared_ptr<void> defaultValue;
};

// The descriptor of one node type.
struct NodeType : NodeTypeMembers {
  using Evaluate = bool (*)(NodeEvalContext* context, NodeInstance* node);
  using EvaluateFloat = FloatEvaluation (*)(NodeEvalContext* context, NodeInstance* node);
  using Create = NodeInstance* (*)();
  using Destroy = void (*)(NodeInstance* node);
  using ConstructState = void (*)(void* state, DataflowGraph* graph, NodeInstance* node);
  using DestroyState = void (*)(void* state);
  using AfterPropertiesParsed = bool (*)(NodeInstance* node, BehaviorDefBuilder& builder);

  NodeType() = default;
  NodeType(const NodeType&) = default;
  NodeType& operator=(const NodeType&) = default;
  // Takes the shared members and resets the state layout; the functions and sizes stay.
  NodeType& operator=(NodeTypeMembers&& members) noexcept;

  Evaluate evaluate = nullptr;
  // A float output's evaluation for a reader that wants exactly a float and nothing
  // else served (see FloatEvaluation), and the member offset of that output; evaluate
  // then does the same work (behavior/float_node.h makes both from one function).
  EvaluateFloat evaluateFloat = nullptr;
  std::int32_t evaluateFloatOutput = -1;
  std::int32_t instanceSize = -1;
  std::int32_t instanceAlignment = -1;
  Create create = nullptr;
  Destroy destroy = nullptr;
  std::int32_t stateSize = 0;
  std::int32_t stateAlignment = 0;
  std::int32_t stateOffsetMember = -1;
  ConstructState constructState = nullptr;
  DestroyState destroyState = nullptr;
  AfterPropertiesParsed afterPropertiesParsed = nullptr;
};

}  // namespace avatar::behavior
