#pragma once

#include <cstddef>
#include <cstdint>

namespace avatar::behavior {

struct DataType;
struct NodeType;
class NodeInstance;

// The output side of a link, a member of the producing node object.
struct NodeOutputLink {
  std::int32_t consumerCount = 0;  // inputs that read this output
  std::int32_t slotIndex = -1;     // value slot caching it during a pass; -1 none
  const DataType* dataType = nullptr;
};

class NodeEvalContext;

// What a float output's typed evaluation hands its one reader, in registers rather than
// through the reader's variable: the value and whether the node wrote it, and whether the
// node answers true whatever becomes of that value (another output's slot took one, or
// the node always answers true). The node's evaluate function answers written ||
// answersAnyway to a reader that asked for exactly a float, answersAnyway to one that
// asked for no value.
struct FloatEvaluation {
  float value = 0.0f;
  bool written = false;
  bool answersAnyway = false;
};

// The input side of a link, a member of the consuming node object.
struct NodeInputLink {
  using Evaluate = bool (*)(NodeEvalContext* context, NodeInstance* node);
  using EvaluateFloat = FloatEvaluation (*)(NodeEvalContext* context, NodeInstance* node);

  bool isLinked() const { return sourceNode != nullptr && sourceOutput != nullptr; }

  NodeInstance* sourceNode = nullptr;
  NodeOutputLink* sourceOutput = nullptr;
  const DataType* dataType = nullptr;
  // The source node type's evaluate function, resolved once by the graph definition so
  // that a read calls it directly; null until then (a read then asks the node's type).
  Evaluate sourceEvaluate = nullptr;
  // The one type a typed read may ask for to call sourceEvaluate straight away: the
  // source output's type when that output has no value slot and the evaluate function
  // is resolved. Set by the graph definition once it has numbered the slots; null sends
  // every read through the general path (cache, conversion, checks).
  const DataType* directReadType = nullptr;
  // The source type's typed evaluation of the source output, set with directReadType
  // when that is float and the type has one for this output: a float read that takes
  // the direct path calls it and gets the value back in registers.
  EvaluateFloat sourceEvaluateFloat = nullptr;
};

// Base of every node object. Node classes derive from it alone (or through one chain
// of single bases), so that member offsets count from the object's start.
class BehaviorDefBuilder;

class NodeInstance {
 public:
  NodeInstance() = default;
  NodeInstance(const NodeInstance&) = delete;
  NodeInstance& operator=(const NodeInstance&) = delete;
  virtual ~NodeInstance() = default;

  const NodeType* nodeType() const { return nodeType_; }
  // Runs once the builder has parsed the node's properties; false fails the node. The
  // base does nothing: a node class that needs the step declares its own, and its
  // registration runs it.
  bool onPropertiesParsed(BehaviorDefBuilder&) { return true; }
  void setNodeType(const NodeType* type) { nodeType_ = type; }
  // The member that receives the node's offset in its graph's state buffer; null for a
  // stateless type.
  std::int32_t* stateOffset();
  const std::int32_t* stateOffset() const { return const_cast<NodeInstance*>(this)->stateOffset(); }

 private:
  const NodeType* nodeType_ = nullptr;
};

// A node object with per-graph state: the state offset member, -1 until a graph
// definition assigns it.
class NodeInstanceStateful : public NodeInstance {
 public:
  std::int32_t stateOffsetValue = -1;
};

// The byte offset of a member in a node class (node classes are polymorphic, which the
// offsetof macro accepts here with a warning only).
#define KYX_NODE_MEMBER_OFFSET(Class, member)                                             \
  ([]() -> std::int32_t {                                                                 \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") \
    return static_cast<std::int32_t>(offsetof(Class, member));                            \
    _Pragma("GCC diagnostic pop")                                                         \
  }())

}  // namespace avatar::behavior
