#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "behavior/behavior_event.h"
#include "behavior/behavior_pose.h"
#include "behavior/evaluation_trace.h"
#include "behavior/node_ref.h"
#include "behavior/system/behavior_linker.h"
#include "behavior/system/behavior_system.h"
#include "entities/component.h"

namespace animation {
class Hierarchy;
class IAssetResolver;
class Pose;
}  // namespace animation

namespace avatar::behavior {
class AnimationEvalContext;
class BehaviorDef;
class DataflowGraph;
class NodeEvalContext;
struct NodeInputLink;
class NodeInstance;
struct DebugTransform;
}  // namespace avatar::behavior

namespace avatar::behavior::system {

// Runs the behaviours of one avatar entity: each frame the main behaviour's main graph
// gives up to two named pose outputs, and the events the behaviours raised go to the
// entity's event component.
class BehaviorComponent : public entities::Component {
 public:
  static constexpr int kSlots = 2;

  BehaviorComponent(avatar::Entity& entity, IBehaviorSystem& system);
  ~BehaviorComponent() override;

  void update(float deltaTime);
  // A host asks both around every update.
  bool isOutputReady() const {
    if (linker_.mainBehavior() == nullptr || hierarchy_ == nullptr) return false;
    for (int slot = 0; slot < kSlots; ++slot)
      if (!outputNames_[slot].empty() && outputIndices_[slot] == -1) return false;
    return true;
  }
  // The slot's pose, or slot 0's while the slot is unresolved; ask after isOutputReady.
  animation::Pose* outputPose(int slot) const {
    const auto& pose = slot > 0 && slot < kSlots && outputIndices_[slot] >= 0 ? outputPoses_[slot] : outputPoses_[0];
    return pose != nullptr ? pose->pose.get() : nullptr;
  }
  // The resolver through which the behaviours find their clips and hierarchy; may be empty.
  void setAnimationContext(std::shared_ptr<animation::IAssetResolver> resolver);
  const std::shared_ptr<animation::IAssetResolver>& animationContext() const { return assetResolver_; }

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool setMainBehavior(std::string_view name);
  // Bit 0 names slot 0's output, bit 1 slot 1's; every call resolves both again.
  bool setOutputPoseNames(std::uint32_t slotMask, std::string_view name);
  void addBehavior(const std::shared_ptr<asset::BehaviorItem>& item);
  void removeBehavior(const std::shared_ptr<asset::BehaviorItem>& item);
  void onCollectionLoaded(std::shared_ptr<asset::ItemCollection> collection, kyxAvatar2RequestId request) override;

  bool link(std::string_view outputExpression, std::string_view inputExpression) {
    return linker_.applyNewLink(outputExpression, inputExpression);
  }
  bool unlinkInput(std::string_view expression) { return linker_.unlinkInput(expression); }
  bool unlinkOutput(std::string_view expression) { return linker_.unlinkOutput(expression); }
  BehaviorLinker& linker() { return linker_; }
  const BehaviorLinker& linker() const { return linker_; }
  const BehaviorSystem::ItemsByAssetId& loadedBehaviorItems() const { return system_.loadedItems(); }

  // Debugging: a graph instance by behaviour and graph name (the main graph for an
  // unknown graph name); null for an unknown behaviour.
  avatar::behavior::DataflowGraph* findGraph(std::string_view behaviorName, std::string_view graphName) const;
  void setGraphNodeToDebugBreak(std::string_view behaviorName, std::string_view graphName, std::uint64_t nodeIndex);
  void setGraphNodeOutputToDebugDraw(std::int32_t entityId, std::string_view behaviorName, std::string_view graphName,
                                     std::uint64_t nodeIndex, std::uint64_t outputIndex,
                                     std::optional<std::uint64_t> arrayIndex,
                                     const std::vector<avatar::behavior::DebugTransform>& transforms);
  void setNodeDebuggingStringsEnabled(bool enabled) { debugStringsEnabled_ = enabled; }
  // Drops the kept trace; the next evaluated update takes a new one when requested.
  void setGraphEvaluationTraceRequested(bool requested);
  using TraceNode = avatar::behavior::NodeEvalContextEvaluationTrace::Node;
  const std::shared_ptr<TraceNode>& graphEvaluationTrace() const { return trace_; }
  // The value texts of the last update's evaluation; empty views when nothing was recorded.
  std::string_view nodeInputValueString(std::string_view behaviorName, std::string_view graphName,
                                        std::uint64_t nodeIndex, std::uint64_t inputIndex,
                                        std::optional<std::uint64_t> arrayIndex) const {
    return portValueString(true, behaviorName, graphName, nodeIndex, inputIndex, arrayIndex);
  }
  std::string_view nodeOutputValueString(std::string_view behaviorName, std::string_view graphName,
                                         std::uint64_t nodeIndex, std::uint64_t outputIndex,
                                         std::optional<std::uint64_t> arrayIndex) const {
    return portValueString(false, behaviorName, graphName, nodeIndex, outputIndex, arrayIndex);
  }
  std::string nodePropertyValueString(std::string_view behaviorName, std::string_view graphName,
                                      std::uint64_t nodeIndex, std::uint64_t propertyIndex) const;

 private:
  void initializeBehavior(avatar::behavior::Behavior& behavior);
  void onBehaviorCreated(const BehaviorLinker::BehaviorPtr& behavior, bool isMain);
  // Gives the main behaviour its evaluation context when it has none over it yet.
  void adoptMainBehavior();
  bool resolveMainOutputs();
  bool resolveOutputPoses(const avatar::behavior::BehaviorDef* definition);
  void evaluate(float deltaTime);
  // The context kept for the passes that record no texts and take no trace, ready for a pass.
  avatar::behavior::NodeEvalContext& keptPass(float deltaTime);
  // Lets the kept context go when it is not the main behaviour's, so that it holds no other.
  void releaseStalePass();
  // Each slot's graph output link in the context's graph; null for an unresolved slot.
  using OutputLinks = std::array<const avatar::behavior::NodeInputLink*, kSlots>;
  OutputLinks outputLinks(const avatar::behavior::NodeEvalContext& context) const;
  // Reads the output slots through their links and sends the events of one pass.
  void runPass(avatar::behavior::NodeEvalContext& context, const OutputLinks& links);
  // Sends the events through the entity's event component; most updates raise none.
  void sendBehaviorEvents(const std::vector<avatar::behavior::BehaviorEvent>& events) {
    if (!events.empty()) dispatchBehaviorEvents(events);
  }
  void dispatchBehaviorEvents(const std::vector<avatar::behavior::BehaviorEvent>& events);
  void refreshBehaviors();

  // Where the current debug break and debug draw point.
  struct DebugTarget {
    std::string behavior;
    std::string graph;
    bool set = false;
  };
  // The graph of the previous target when it is still found; the target is forgotten.
  avatar::behavior::DataflowGraph* takePreviousTarget(DebugTarget& target) const;
  // A node of a graph found by name and its view; no graph when either is missing.
  struct FoundNode {
    avatar::behavior::DataflowGraph* graph = nullptr;
    avatar::behavior::NodeRef node;
  };
  FoundNode findNode(std::string_view behaviorName, std::string_view graphName, std::uint64_t nodeIndex) const;
  // The text recorded for the port's link: an input's source output, or the output.
  std::string_view portValueString(bool input, std::string_view behaviorName, std::string_view graphName,
                                   std::uint64_t nodeIndex, std::uint64_t portIndex,
                                   std::optional<std::uint64_t> arrayIndex) const;
  // The node instance at the index of the graph's definition, or null.
  static avatar::behavior::NodeInstance* nodeAt(const avatar::behavior::DataflowGraph& graph, std::uint64_t index);

  BehaviorSystem& system_;
  BehaviorLinker linker_;
  std::shared_ptr<avatar::behavior::AnimationEvalContext> animEvalContext_;
  const avatar::behavior::Behavior* animEvalBehavior_ = nullptr;
  std::array<std::string, kSlots> outputNames_{"pose", ""};
  std::array<std::int32_t, kSlots> outputIndices_{-1, -1};
  std::shared_ptr<animation::IAssetResolver> assetResolver_;
  std::shared_ptr<const animation::Hierarchy> hierarchy_;
  std::array<std::shared_ptr<avatar::behavior::BehaviorPose>, kSlots> outputPoses_;
  ::events::EventId refreshEventId_ = 0;
  bool enabled_ = false;
  float accumulatedTime_ = 0.0f;
  DebugTarget debugBreak_;
  DebugTarget debugDraw_;
  bool debugStringsEnabled_ = false;
  bool traceRequested_ = false;
  // Whether an evaluation since the last clearing recorded value texts: only this
  // component's evaluations record them, so without one there is nothing to clear.
  bool valueTextsRecorded_ = false;
  std::shared_ptr<TraceNode> trace_;
  // Made for the main behaviour and the animation context of the moment; kept from frame
  // to frame (finished after each pass) while both stay, with the slots' output links in
  // its main graph and the output indices they were found for.
  std::unique_ptr<avatar::behavior::NodeEvalContext> keptPass_;
  OutputLinks keptLinks_{};
  std::array<std::int32_t, kSlots> keptLinkIndices_{-1, -1};
};

}  // namespace avatar::behavior::system
