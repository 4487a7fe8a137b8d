/*
 * Runs a pass over a dataflow graph on demand: a reader asks for an input, and the source node is
 * evaluated or its cached slot value is converted straight into the reader's destination. Two
 * kinds of stack carry the state: the graph stacks, pushed and popped together when evaluation
 * crosses into a subgraph, a sub-behaviour or back to a parent, and the node entries linked
 * through top_, which tell an output who asked for it. Graphs entered are remembered until
 * finish() or the destructor empties their slots; restart() may follow finish() for another pass.
 */
#include "behavior/node_eval_context.h"

#include <mutex>
#include <unordered_map>

#include "behavior/behavior.h"
#include "behavior/debug_break.h"
#include "behavior/debug_draw_service.h"
#include "behavior/node_type.h"
#include "core/memory/allocator.h"
#include "core/profiling/source_log.h"
#include "platform/no_destructor.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "Libraries/behavior/src/Node";

// Puts the graph's frame on the stack, each field stored from the registers: a copy of
// a frame just stored would read it back across several stores, which the processor
// cannot forward.
template <typename Stack>
void pushFrame(Stack& frames, DataflowGraph& graph) {
  frames.emplace_back(&graph, graph.stateMemory(), graph.linkValues(), &graph.debugValueStrings());
}

// The shared default of a type (the empty pose, the empty graph), made once per type.
// Never destroyed, since a worker may still read one at exit; made from the default
// heap, as it outlives the start-up that first asks for it.
const void* emptyValueOf(const DataType* type) {
  static std::mutex mutex;
  static platform::NoDestructor<std::unordered_map<const DataType*, std::shared_ptr<void>>> values;
  // Held while the default is made, so two workers cannot both make one; the pointer stays valid
  // after unlocking because entries are never removed.
  std::lock_guard lock(mutex);
  const mem::UntrackedScope untracked;
  std::shared_ptr<void>& value = (*values)[type];
  if (!value && type->makeShared) value = type->makeShared(nullptr);
  return value.get();
}

}  // namespace

// Both run in every pass's making and ending: inlined there, as their bodies once were.
[[gnu::always_inline]] inline void NodeEvalContext::enterMainGraph() {
  // The behaviour, held for the pass, holds its main graph for its whole life: entering
  // that graph takes no hold of its own.
  if (behaviors_.back() && behaviors_.back()->mainGraph()) enterGraph(*behaviors_.back()->mainGraph());
}

[[gnu::always_inline]] inline void NodeEvalContext::emptyVisitedSlots() {
  for (const GraphFrame& frame : visitedFrames_)
    for (LinkValue& slot : frame.linkValues)
      if (slot.hasValue()) slot.reset();  // an empty slot already holds the reset pattern
}

NodeEvalContext::NodeEvalContext(std::shared_ptr<Behavior> behavior, float deltaTime) : deltaTime_(deltaTime) {
  evaluationFlags_.push_back(0);
  behaviors_.push_back(std::move(behavior));
  enterMainGraph();
}

// The slots belong to the graphs and can outlive the context, so values left in them would be
// taken for cached ones by a later pass.
NodeEvalContext::~NodeEvalContext() { emptyVisitedSlots(); }

void NodeEvalContext::finish() {
  // Comes first, while enteredGraphs_ still keeps alive the graphs whose slots visitedFrames_
  // refers to.
  emptyVisitedSlots();
  visitedFrames_.popTo(0);
  frames_.popTo(0);
  enteredGraphs_.popTo(0);
  graphStack_.popTo(0);
  graphContexts_.popTo(0);
  // One entry is kept here and in behaviors_: the zero flags and the pass's behaviour, from which
  // restart() enters the main graph again.
  evaluationFlags_.popTo(1);
  behaviors_.popTo(1);
  top_ = &bottomEntry_;
  errors_.clear();
}

void NodeEvalContext::restart(float deltaTime) {
  deltaTime_ = deltaTime;
  enterMainGraph();
}

bool NodeEvalContext::evaluateNodeWithChecks(const NodeInputLink& link, const ValueRequest& request,
                                             const Forwarding* forwarding) {
  NodeInstance* node = link.sourceNode;
  const DataType* produced = link.sourceOutput != nullptr ? link.sourceOutput->dataType : nullptr;
  const NodeOutputLink* forOutput = forwarding != nullptr ? forwarding->forOutput : nullptr;
  if (produced != nullptr) {
    if (request.destination != nullptr && produced != request.requestedType)
      produced->checkConvertibleTo(request.requestedType);
    if (forOutput != nullptr && forOutput->dataType != nullptr && produced != forOutput->dataType)
      produced->checkConvertibleTo(forOutput->dataType);
  }
  const NodeInputLink::Evaluate evaluate =
      link.sourceEvaluate != nullptr ? link.sourceEvaluate : node->nodeType()->evaluate;
  // The entry lives in this call's stack frame and is linked through top_, so both ways out must
  // put top_ back.
  const NodeStackEntry entry{request, link.sourceOutput, forwarding, top_};
  top_ = &entry;
  DataflowGraph* graph = currentGraph();
  if (graph == nullptr) {
    const bool result = evaluate(this, node);
    top_ = entry.below;
    return result;
  }
  if (graph->debugBreakNode() == node) {
    graph->setDebugBreakNode(nullptr);
    debugBreak("Debug break on node of type '%s'", node->nodeType()->name.c_str());
  }
  bool result;
  if (traceRequested_) {
    trace_.pushNode(node, graph);
    result = evaluate(this, node);
    if (!trace_.popNode())
      KYX_LOG_AS(logger::Level::Critical, kSource, "`popNode` called but the stack is empty");
  } else {
    result = evaluate(this, node);
  }
  if (graph->debugDrawRequest().node == node) serveDebugDrawRequest(*graph, *node, request);
  top_ = entry.below;
  return result;
}

bool NodeEvalContext::setOutputValue(const NodeOutputLink& output, std::nullptr_t) {
  const bool requested = top_->requestedOutput == &output;
  bool taken = false;
  if (requested) {
    const ValueRequest& request = top_->request;
    const DataType* type = request.requestedType;
    // The copy goes through the type's conversion to itself, so a type without one gets no empty
    // value.
    if (request.destination != nullptr && type != nullptr && type->canConvertTo(type)) {
      if (const void* empty = emptyValueOf(type)) {
        type->convertTo(empty, request.destination, type);
        taken = true;
      }
    }
    taken = forwardersHaveSlot() || taken;
  }
  // With no slot, or a single consumer that is being served directly, the answer is whether
  // something took the value. An output with a slot and a consumerCount of 2 gets true even if
  // nothing took it.
  if (output.slotIndex == -1 || (requested && output.consumerCount < 2)) return taken;
  return true;
}

bool NodeEvalContext::forwardersHaveSlot() const {
  const NodeOutputLink* previous = nullptr;
  for (const NodeStackEntry* entry = top_; entry != nullptr; entry = entry->below) {
    const Forwarding* forwarding = entry->forwarding;
    if (forwarding == nullptr) break;
    // The chain holds only while the reader below was asking for the very output the entry above
    // forwards for; a node evaluated for another output ends it.
    if (previous != nullptr && forwarding->readerInput->sourceOutput != previous) break;
    previous = forwarding->forOutput;
    if (forwarding->forOutput->slotIndex != -1) return true;
  }
  return false;
}

void NodeEvalContext::recordText(const GraphFrame& frame, const NodeOutputLink& output, std::string text) {
  if (frame.debugValueStrings != nullptr) (*frame.debugValueStrings)[&output] = std::move(text);
}

NodeEvalContext::ValueRequest NodeEvalContext::forwardedRequest(const NodeOutputLink& forOutput) const {
  if (top_->requestedOutput == &forOutput) return top_->request;
  return {};
}

// frame must already be the current graph's, as the node is evaluated in the current graph;
// readerFrame belongs to the graph the request comes from.
bool NodeEvalContext::readInFrame(const NodeOutputLink& forOutput, const GraphFrame& frame, const NodeInputLink& link,
                                  const GraphFrame& readerFrame) {
  if (!link.isLinked()) return false;
  const ValueRequest request = forwardedRequest(forOutput);
  const std::int32_t slot = link.sourceOutput->slotIndex;
  if (slot != -1 && linkValueCaching_) {
    const LinkValue& cached = frame.linkValues[static_cast<std::size_t>(slot)];
    // A cached value is the final answer: if it cannot be converted, the result is false and the
    // node is not run again.
    if (cached.hasValue()) return cached.convertInto(request.requestedType, request.destination);
  }
  const Forwarding forwarding{&readerFrame, &link, &forOutput};
  return evaluateNode(link, request, &forwarding);
}

bool NodeEvalContext::evaluateInput(const NodeOutputLink& forOutput, const NodeInputLink& link) {
  const GraphFrame frame = frames_.back();
  return readInFrame(forOutput, frame, link, frame);
}

bool NodeEvalContext::evaluateInGraph(const NodeOutputLink& forOutput, DataflowGraph& graph,
                                      const NodeInputLink& link) {
  // Copied, since Forwarding points at the reader's frame while nested graphs push onto and pop
  // from frames_.
  const GraphFrame caller = frames_.back();
  pushGraph(graph);
  const bool result = readInFrame(forOutput, frames_.back(), link, caller);
  popGraph();
  return result;
}

bool NodeEvalContext::evaluateInSubContext(const NodeOutputLink& forOutput, const std::shared_ptr<Behavior>& behavior,
                                           const NodeInputLink& link) {
  if (!behavior || !behavior->mainGraph()) return false;
  const GraphFrame caller = frames_.back();
  behaviors_.push_back(behavior);
  pushGraph(*behavior->mainGraph());
  const bool result = readInFrame(forOutput, frames_.back(), link, caller);
  popGraph();
  behaviors_.pop_back();
  return result;
}

bool NodeEvalContext::evaluateSubGraphOutput(const NodeOutputLink& forOutput, DataflowGraph* subGraph,
                                             std::int32_t index) {
  if (subGraph == nullptr || subGraph->definition() == nullptr) return false;
  const std::span<const GraphOutput> outputs = subGraph->definition()->graphOutputs();
  if (index < 0 || static_cast<std::size_t>(index) >= outputs.size()) return false;
  return evaluateInGraph(forOutput, *subGraph, outputs[static_cast<std::size_t>(index)].link);
}

bool NodeEvalContext::fwdEvalNodeInputToParent(const NodeOutputLink& forOutput, DataflowGraph& toGraph,
                                               const NodeInputLink& link) {
  DataflowGraph* graph = currentGraph();
  const GraphFrame left = frames_.back();
  popGraph();
  bool result = false;
  if (currentGraph() == &toGraph) {
    result = readInFrame(forOutput, frames_.back(), link, left);
  } else {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "Attempted to call fwdEvalNodeInputToParent on graph whose parent is not toGraph.");
  }
  // Done on failure too, so the caller finds the stacks as it left them. This adds a second
  // visited frame for the graph, whose slots are then found empty and skipped.
  pushGraph(*graph);
  return result;
}

void NodeEvalContext::pushGraph(DataflowGraph& graph) {
  if (enteredGraphs_.empty() || enteredGraphs_.back().get() != &graph) {
    // The hold lasts until finish() or destruction, beyond popGraph, because visitedFrames_ still
    // refers to the graph's slots. The test above only spots re-entry of the last held graph: A,
    // B, A takes three holds.
    if (std::shared_ptr<DataflowGraph> held = graph.weak_from_this().lock()) enteredGraphs_.push_back(std::move(held));
  }
  enterGraph(graph);
}

void NodeEvalContext::enterGraph(DataflowGraph& graph) {
  graphStack_.push_back(&graph);
  if (graph.behaviorContext()) graphContexts_.push_back(graph.behaviorContext().get());
  // Flags add up on the way down: 1 outside and 2 here give 3.
  if (graph.hasEvaluationFlags()) evaluationFlags_.push_back(evaluationFlags_.back() | graph.evaluationFlags());
  pushFrame(frames_, graph);
  // Not popped by popGraph, so a graph left during the pass still has its slots emptied at the
  // end.
  pushFrame(visitedFrames_, graph);
  updateCheckEachNode();
}

void NodeEvalContext::popGraph() {
  DataflowGraph* graph = graphStack_.back();
  frames_.pop_back();
  // These tests must answer as they did in enterGraph, so a graph must not gain or lose its
  // context or flags while entered.
  if (graph->behaviorContext()) graphContexts_.pop_back();
  if (graph->hasEvaluationFlags()) evaluationFlags_.pop_back();
  graphStack_.pop_back();
  updateCheckEachNode();
}

void NodeEvalContext::updateCheckEachNode() {
  const DataflowGraph* graph = currentGraph();
  // Recomputed when the current graph changes, as break and draw requests belong to a graph;
  // without a graph it is true.
  checkEachNode_ = traceRequested_ || debugStringsEnabled_ || graph == nullptr || graph->debugBreakNode() != nullptr ||
                   graph->debugDrawRequest().node != nullptr;
}

std::size_t NodeEvalContext::nodeStackDepth() const {
  std::size_t depth = 0;
  // Starts below the top so that bottomEntry_, which is no node, is not counted: one running node
  // gives 1.
  for (const NodeStackEntry* entry = top_->below; entry != nullptr; entry = entry->below) ++depth;
  return depth;
}

const NodeInputLink* NodeEvalContext::graphOutputLink(std::int32_t index) const {
  DataflowGraph* graph = currentGraph();
  if (graph == nullptr) return nullptr;
  const std::span<const GraphOutput> outputs = graph->definition()->graphOutputs();
  if (index < 0 || static_cast<std::size_t>(index) >= outputs.size()) return nullptr;
  return &outputs[static_cast<std::size_t>(index)].link;
}

void NodeEvalContext::reportError(std::int32_t level, const char* file, std::int32_t line, std::string_view message) {
  // Kept whether or not it is logged; finish() clears the list, so it must be read before that.
  errors_.push_back({level, file != nullptr ? file : "", line, std::string(message)});
  if (logErrors_ && logger::isLevelEnabled(static_cast<logger::Level>(level)))
    logger::report(static_cast<logger::Level>(level), file, line, "%.*s", static_cast<int>(message.size()),
                   message.data());
}

}  // namespace avatar::behavior
