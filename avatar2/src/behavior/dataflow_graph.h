#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "behavior/dataflow_graph_def.h"
#include "behavior/link_value.h"

namespace avatar::behavior {

class Behavior;
class NodeEvalContext;
struct GraphInputState;

// A transform as debugging requests give it: position, orientation (x, y, z, w), scale.
struct DebugTransform {
  float position[3] = {0, 0, 0};
  float orientation[4] = {0, 0, 0, 0};
  float scale[3] = {0, 0, 0};
};

// A pending request to draw the pose one node output gives.
struct DebugDrawRequest {
  NodeInstance* node = nullptr;
  std::uint64_t outputIndex = 0;
  std::optional<std::uint64_t> arrayIndex;
  DebugTransform rootTransform;
  std::vector<DebugTransform> transforms;
  std::int32_t entityId = 0;
};

// One running instance of a graph definition inside a behaviour: the per-instance node
// state, the value slots of a pass, the graph-input hooks and the debugging hooks.
// Instances are always held shared.
class DataflowGraph : public std::enable_shared_from_this<DataflowGraph> {
 public:
  using InputEvaluator = std::function<bool(NodeEvalContext* context, const NodeOutputLink& output)>;

  DataflowGraph(std::shared_ptr<const DataflowGraphDef> definition, Behavior* behavior);
  DataflowGraph(const DataflowGraph&) = delete;
  DataflowGraph& operator=(const DataflowGraph&) = delete;
  virtual ~DataflowGraph();

  virtual std::span<const GraphOutput> graphOutputs() const { return definition_->graphOutputs(); }

  Behavior* behavior() const { return behavior_; }
  const std::shared_ptr<const DataflowGraphDef>& definition() const { return definition_; }
  std::span<std::byte> stateMemory() { return stateMemory_; }
  std::span<LinkValue> linkValues() { return {linkValues_.get(), linkValueCount_}; }

  // Links a graph input to an output of another behaviour's main graph.
  bool linkInputTo(std::int32_t inputIndex, std::shared_ptr<Behavior> outputBehavior, std::int32_t outputIndex);
  bool unlinkInput(std::int32_t inputIndex);
  // Installs the function that provides a graph input's value when it is not linked.
  bool setInputEvaluator(std::int32_t inputIndex, InputEvaluator evaluator);

  // The graph-input states enter themselves here; the link counts of this graph's outputs.
  std::vector<GraphInputState*>& graphInputHooks() { return graphInputHooks_; }
  std::vector<std::int32_t>& outputLinkCounts() { return outputLinkCounts_; }

  const std::shared_ptr<void>& behaviorContext() const { return behaviorContext_; }
  void setBehaviorContext(std::shared_ptr<void> context) { behaviorContext_ = std::move(context); }
  std::uint8_t evaluationFlags() const { return evaluationFlags_; }
  bool hasEvaluationFlags() const { return hasEvaluationFlags_; }
  void setEvaluationFlags(std::uint8_t flags) {
    evaluationFlags_ = flags;
    hasEvaluationFlags_ = true;
  }

  void setDebugDrawRequest(std::int32_t entityId, NodeInstance* node, std::uint64_t outputIndex,
                           std::optional<std::uint64_t> arrayIndex, const DebugTransform& rootTransform,
                           const std::vector<DebugTransform>& transforms);
  void clearDebugDrawRequest() { debugDrawRequest_ = DebugDrawRequest(); }
  const DebugDrawRequest& debugDrawRequest() const { return debugDrawRequest_; }
  NodeInstance* debugBreakNode() const { return debugBreakNode_; }
  void setDebugBreakNode(NodeInstance* node) { debugBreakNode_ = node; }

  using DebugValueStrings = std::unordered_map<const NodeOutputLink*, std::string>;
  DebugValueStrings& debugValueStrings() { return debugValueStrings_; }
  void clearDebugValueStrings() { debugValueStrings_.clear(); }

 private:
  Behavior* behavior_;
  std::shared_ptr<const DataflowGraphDef> definition_;
  std::vector<std::byte> stateMemory_;
  std::unique_ptr<LinkValue[]> linkValues_;
  std::size_t linkValueCount_ = 0;
  std::vector<GraphInputState*> graphInputHooks_;
  std::vector<std::int32_t> outputLinkCounts_;
  std::shared_ptr<void> behaviorContext_;
  std::uint8_t evaluationFlags_ = 0;
  bool hasEvaluationFlags_ = false;
  DebugDrawRequest debugDrawRequest_;
  NodeInstance* debugBreakNode_ = nullptr;
  DebugValueStrings debugValueStrings_;
};

// Registers "dataflowGraph": shared graph instances, a mutable reference.
void registerDataflowGraphDataType();

}  // namespace avatar::behavior
