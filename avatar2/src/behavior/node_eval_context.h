#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "behavior/context_base.h"
#include "behavior/data_type.h"
#include "behavior/dataflow_graph.h"
#include "behavior/evaluation_trace.h"
#include "behavior/inline_stack.h"
#include "behavior/link_value.h"
#include "behavior/node_instance.h"

namespace events {
class DynamicStore;
}

namespace avatar::behavior {

class Behavior;

// One evaluation pass: values are pulled from the outputs backwards. A node reads its
// inputs through the context, which evaluates the upstream nodes and has them write
// straight into the reader's variable (converted where the types differ); outputs read
// more than once are cached in their graph's value slots for the rest of the pass.
// One context, one thread.
class NodeEvalContext {
 public:
  // What a reader wants: its type and where to write it.
  struct ValueRequest {
    const DataType* requestedType = nullptr;
    void* destination = nullptr;
  };
  // Views into one entered graph instance.
  struct GraphFrame {
    DataflowGraph* graph = nullptr;
    std::span<std::byte> stateMemory;
    std::span<LinkValue> linkValues;
    DataflowGraph::DebugValueStrings* debugValueStrings = nullptr;
  };
  // A read made on behalf of an output of the reading node (a forwarding read): the
  // reader's frame (it outlives the read), the input it reads and the output it serves.
  struct Forwarding {
    const GraphFrame* readerFrame = nullptr;
    const NodeInputLink* readerInput = nullptr;
    const NodeOutputLink* forOutput = nullptr;
  };
  // One node evaluation in progress; a plain read has no forwarding. The entries lie in
  // the frames of the evaluations that made them, each pointing at the one it runs
  // inside (null for the bottom entry). directType is the requested type when a write
  // of exactly that type to the requested output has nothing to do but land in the
  // destination (a destination, no forwarding, no slot to fill, no text to record), and
  // kIndirectWrite otherwise, which no type's address equals, not even an unregistered
  // type's null.
  static constexpr char kIndirectWrite = 0;
  struct NodeStackEntry {
    ValueRequest request;
    const NodeOutputLink* requestedOutput = nullptr;
    const Forwarding* forwarding = nullptr;
    const NodeStackEntry* below = nullptr;
    const void* directType = &kIndirectWrite;
  };
  struct EvaluationError {
    std::int32_t level = 0;
    std::string file;
    std::int32_t line = 0;
    std::string message;
  };

  // Enters the behaviour's main graph.
  NodeEvalContext(std::shared_ptr<Behavior> behavior, float deltaTime);
  NodeEvalContext(const NodeEvalContext&) = delete;
  NodeEvalContext& operator=(const NodeEvalContext&) = delete;
  // Empties every value slot the pass used.
  ~NodeEvalContext();
  // Ends the pass as destruction would (empties every value slot it used, leaves its
  // graphs and forgets its errors) but keeps the context for another pass over the same
  // behaviour: its options, sub-contexts and dynamic store stay as they were set.
  void finish();
  // Begins another pass over the behaviour's main graph after finish, as a new context would.
  void restart(float deltaTime);

  float deltaTime() const { return deltaTime_; }
  const NodeOutputLink* requestedOutput() const { return top_->requestedOutput; }
  // The current frame's slot of the link's source output, or null.
  LinkValue* findLinkValue(const NodeInputLink& link) {
    if (link.sourceOutput == nullptr || link.sourceOutput->slotIndex == -1 || frames_.empty()) return nullptr;
    return &frames_.back().linkValues[static_cast<std::size_t>(link.sourceOutput->slotIndex)];
  }

  // Evaluates the node behind the link for the request; the evaluate function's answer.
  // The common case (a resolved link, no trace, no debugging mark in the current graph,
  // no type to check) runs here, inline in the reading node; the rest in
  // evaluateNodeWithChecks.
  [[gnu::always_inline]] bool evaluateNode(const NodeInputLink& link, const ValueRequest& request,
                                           const Forwarding* forwarding = nullptr) {
    const DataType* produced = link.sourceOutput != nullptr ? link.sourceOutput->dataType : nullptr;
    const NodeOutputLink* forOutput = forwarding != nullptr ? forwarding->forOutput : nullptr;
    const bool typesMatch =
        produced == nullptr || ((request.destination == nullptr || produced == request.requestedType) &&
                                (forOutput == nullptr || forOutput->dataType == nullptr || produced == forOutput->dataType));
    if (checkEachNode_ || link.sourceEvaluate == nullptr || !typesMatch) [[unlikely]]
      return evaluateNodeWithChecks(link, request, forwarding);
    const NodeOutputLink* output = link.sourceOutput;
    const bool direct = request.destination != nullptr && forwarding == nullptr &&
                        (output == nullptr || output->slotIndex == -1 || output->consumerCount < 2);
    return runEvaluate(link, request, forwarding,
                       direct ? static_cast<const void*>(request.requestedType) : &kIndirectWrite);
  }

  // Reads an input as T: from the pass's cache, or by evaluating the upstream node.
  template <typename T>
  [[gnu::always_inline]] bool getInputValue(const NodeInputLink& link, T* out);
  // Writes an output: into the requester's variable, the enclosing forwarders' slots
  // and, when others read it too, this output's slot. True when a reader or a cache took it.
  template <typename T>
  [[gnu::always_inline]] bool setOutputValue(const NodeOutputLink& output, const T& value);
  // Writes the empty value of the requested type (no pose, no graph); never cached.
  bool setOutputValue(const NodeOutputLink& output, std::nullptr_t);

  // Forwarding reads on behalf of an output of the calling node: the request for that
  // output goes on upstream, so the value lands in the original reader's variable.
  bool evaluateInput(const NodeOutputLink& forOutput, const NodeInputLink& link);
  bool evaluateInGraph(const NodeOutputLink& forOutput, DataflowGraph& graph, const NodeInputLink& link);
  bool evaluateInSubContext(const NodeOutputLink& forOutput, const std::shared_ptr<Behavior>& behavior,
                            const NodeInputLink& link);
  bool evaluateSubGraphOutput(const NodeOutputLink& forOutput, DataflowGraph* subGraph, std::int32_t index);
  bool fwdEvalNodeInputToParent(const NodeOutputLink& forOutput, DataflowGraph& toGraph, const NodeInputLink& link);

  DataflowGraph* currentGraph() const { return graphStack_.empty() ? nullptr : graphStack_.back(); }
  void pushGraph(DataflowGraph& graph);
  void popGraph();
  const NodeInputLink* graphOutputLink(std::int32_t index) const;
  std::span<std::byte> graphStateMemory() const { return frames_.back().stateMemory; }
  const std::shared_ptr<Behavior>& currentBehavior() const { return behaviors_.back(); }

  template <EvalSubContexts slot>
  typename ContextSlot<EvalSubContexts, slot>::Type* evalSubContext() const {
    using Pointer = typename ContextSlot<EvalSubContexts, slot>::Type*;
    const Pointer* held = std::any_cast<Pointer>(&evalSubContexts_[static_cast<std::size_t>(slot)]);
    return held != nullptr ? *held : nullptr;
  }
  template <EvalSubContexts slot>
  void setEvalSubContext(typename ContextSlot<EvalSubContexts, slot>::Type* context) {
    evalSubContexts_[static_cast<std::size_t>(slot)] = context;
  }
  events::DynamicStore* dynamicStore = nullptr;

  void pushGraphContext(void* context) { graphContexts_.push_back(context); }
  void popGraphContext() { graphContexts_.pop_back(); }
  void* currentGraphContext() const { return graphContexts_.empty() ? nullptr : graphContexts_.back(); }
  // Hands the event to the graph context when there is one: inside a state machine
  // that is its instance, an event handler that may start a transition.
  void sendEvent(std::uint64_t eventId);
  void pushEvaluationFlags(const std::uint8_t* flags) { evaluationFlags_.push_back(evaluationFlags_.back() | *flags); }
  void popEvaluationFlags() { evaluationFlags_.pop_back(); }
  const std::uint8_t* evaluationFlags() const { return &evaluationFlags_.back(); }

  void reportError(std::int32_t level, const char* file, std::int32_t line, std::string_view message);
  // One argument of a formatted error: a number (written in decimal) or a text.
  class FormatArgument {
   public:
    template <typename Number>
      requires std::is_arithmetic_v<Number>
    FormatArgument(Number number) : value_(widened(number)) {}  // NOLINT: implicit by design
    FormatArgument(std::string_view text) : value_(text) {}     // NOLINT: implicit by design
    FormatArgument(const char* text) : value_(std::string_view(text != nullptr ? text : "")) {}  // NOLINT
    FormatArgument(const std::string& text) : value_(std::string_view(text)) {}                // NOLINT
    const std::variant<std::int64_t, std::uint64_t, double, bool, std::string_view>& value() const { return value_; }

   private:
    template <typename Number>
    static std::variant<std::int64_t, std::uint64_t, double, bool, std::string_view> widened(Number number) {
      if constexpr (std::is_same_v<Number, bool>) return number;
      else if constexpr (std::is_floating_point_v<Number>) return static_cast<double>(number);
      else if constexpr (std::is_signed_v<Number>) return static_cast<std::int64_t>(number);
      else return static_cast<std::uint64_t>(number);
    }
    std::variant<std::int64_t, std::uint64_t, double, bool, std::string_view> value_;
  };
  // Fills the message's "{}" placeholders with the arguments in order and reports it; a
  // message that does not format is reported as it stands.
  template <typename... Args>
  void reportErrorFormatted(std::int32_t level, const char* file, std::int32_t line, std::string_view format,
                            const Args&... args) {
    const FormatArgument arguments[sizeof...(Args) + 1] = {FormatArgument(args)..., FormatArgument(0)};
    reportFormatted(level, file, line, format, std::span<const FormatArgument>(arguments, sizeof...(Args)));
  }
  const std::vector<EvaluationError>& errors() const { return errors_; }
  void setLogErrors(bool enabled) { logErrors_ = enabled; }
  void setDebugStringsEnabled(bool enabled) {
    debugStringsEnabled_ = enabled;
    updateCheckEachNode();
  }
  void setEvaluationTraceRequested(bool requested) {
    traceRequested_ = requested;
    updateCheckEachNode();
  }
  void setLinkValueCaching(bool enabled) { linkValueCaching_ = enabled; }
  NodeEvalContextEvaluationTrace& evaluationTrace() { return trace_; }
  // Node evaluations in progress (the bottom entry is not one).
  std::size_t nodeStackDepth() const;

 private:
  void reportFormatted(std::int32_t level, const char* file, std::int32_t line, std::string_view format,
                       std::span<const FormatArgument> arguments);
  bool evaluateNodeWithChecks(const NodeInputLink& link, const ValueRequest& request, const Forwarding* forwarding);
  // Calls the link's resolved evaluate function with its entry on top of the node stack.
  // The entry lives in the caller's frame, so the push stores a fresh address rather than
  // one computed from the previous top, and evaluations in a row do not wait on each other.
  [[gnu::always_inline]] bool runEvaluate(const NodeInputLink& link, const ValueRequest& request,
                                          const Forwarding* forwarding, const void* directType) {
    const NodeStackEntry entry{request, link.sourceOutput, forwarding, top_, directType};
    top_ = &entry;
    const bool result = link.sourceEvaluate(this, link.sourceNode);
    top_ = entry.below;
    return result;
  }
  // A typed read through the cache, the checks and the conversions.
  template <typename T>
  bool readInput(const NodeInputLink& link, T* out);
  template <typename T>
  bool deliverOutput(const NodeOutputLink& output, const T& value);
  ValueRequest forwardedRequest(const NodeOutputLink& forOutput) const;
  bool readInFrame(const NodeOutputLink& forOutput, const GraphFrame& frame, const NodeInputLink& link,
                   const GraphFrame& readerFrame);
  void recordText(const GraphFrame& frame, const NodeOutputLink& output, std::string text);
  template <typename T>
  bool propagateGraphOutput(const T& value);
  bool forwardersHaveSlot() const;
  // Enters a graph that stays alive until the pass ends.
  void enterGraph(DataflowGraph& graph);
  void enterMainGraph();
  void emptyVisitedSlots();
  // Whether every evaluation takes the checked path: a trace or value texts are asked
  // for, no graph is entered, or the current graph has a node marked for a debug break
  // or a debug draw (marks are set between passes; a graph's are read when it is entered
  // or left). The unchecked paths write no texts.
  void updateCheckEachNode();
  template <typename T>
  static std::string ownText(const T& value);

  // The stacks hold as many entries as ordinary nesting needs inside the context, so
  // that making one per pass allocates nothing.
  InlineStack<std::shared_ptr<Behavior>, 4> behaviors_;
  InlineStack<DataflowGraph*, 8> graphStack_;
  // Every graph entered stays alive until the pass ends: its frames are reset then. The
  // graphs other than the main behaviour's main graph are held here.
  InlineStack<std::shared_ptr<DataflowGraph>, 8> enteredGraphs_;
  float deltaTime_;
  // The bottom entry stands for the pass's owner, which asks for no output and forwards
  // nothing: the top entry always exists, so writes and forwarding reads compare with it
  // without testing for an empty stack.
  NodeStackEntry bottomEntry_;
  const NodeStackEntry* top_ = &bottomEntry_;
  InlineStack<GraphFrame, 8> frames_;
  InlineStack<GraphFrame, 16> visitedFrames_;
  InlineStack<void*, 8> graphContexts_;
  InlineStack<std::uint8_t, 16> evaluationFlags_;
  std::any evalSubContexts_[2];
  std::vector<EvaluationError> errors_;
  bool debugStringsEnabled_ = false;
  bool logErrors_ = true;
  bool traceRequested_ = false;
  bool checkEachNode_ = true;
  NodeEvalContextEvaluationTrace trace_;
  bool linkValueCaching_ = true;
};

template <typename T>
std::string NodeEvalContext::ownText(const T& value) {
  if constexpr (std::is_arithmetic_v<T>) {
    return std::to_string(value);
  } else {
    return {};
  }
}

template <typename T>
inline bool NodeEvalContext::getInputValue(const NodeInputLink& link, T* out) {
  // A direct float read of a source with a typed evaluation: the value comes back in
  // registers, written where the general path would write it, with the same answer.
  if constexpr (std::is_same_v<T, float>) {
    if (link.sourceEvaluateFloat != nullptr && !checkEachNode_) [[likely]] {
      const FloatEvaluation result = link.sourceEvaluateFloat(this, link.sourceNode);
      const bool written = result.written && out != nullptr;
      if (written) *out = result.value;
      return written || result.answersAnyway;
    }
  }
  // A link resolved for a direct read of T, with nothing to check: the source writes
  // straight into out, exactly as the general path would have it do (the link's source
  // output has no slot).
  const DataType* type = dataTypeOf<T>;
  if (link.directReadType == type && type != nullptr && !checkEachNode_) [[likely]] {
    return runEvaluate(link, {type, out}, nullptr, out != nullptr ? static_cast<const void*>(type) : &kIndirectWrite);
  }
  return readInput(link, out);
}

template <typename T>
[[gnu::noinline]] bool NodeEvalContext::readInput(const NodeInputLink& link, T* out) {
  if (!link.isLinked()) return false;
  if (linkValueCaching_ && link.sourceOutput->slotIndex != -1) {
    if (LinkValue* slot = findLinkValue(link); slot != nullptr && slot->hasValue())
      return Data::copyConvertedTo(*slot, out);
  }
  return evaluateNode(link, {dataTypeOf<T>, out});
}

template <typename T>
inline bool NodeEvalContext::setOutputValue(const NodeOutputLink& output, const T& value) {
  // The common cases inline: the one reader asked for this very type, with no forwarder
  // to serve, no text to record and no other reader to cache for (its entry says so); or
  // nobody asked and nobody else reads it.
  if (top_->requestedOutput == &output) [[likely]] {
    const NodeStackEntry& top = *top_;
    if (top.directType == dataTypeOf<T>) {
      *static_cast<T*>(top.request.destination) = value;
      return true;
    }
  } else if (output.slotIndex == -1) {
    return false;
  }
  return deliverOutput(output, value);
}

template <typename T>
[[gnu::noinline]] bool NodeEvalContext::deliverOutput(const NodeOutputLink& output, const T& value) {
  const DataType* type = dataTypeOf<T>;
  const bool requested = top_->requestedOutput == &output;
  bool taken = false;
  if (requested) {
    const ValueRequest& request = top_->request;
    if (request.destination != nullptr) {
      if (type == nullptr || type == request.requestedType) {
        *static_cast<T*>(request.destination) = value;
        taken = true;
        if (debugStringsEnabled_ && std::is_arithmetic_v<T>) recordText(frames_.back(), output, ownText(value));
      } else if (type->canConvertTo(request.requestedType)) {
        type->convertTo(&value, request.destination, request.requestedType);
        taken = true;
        if (debugStringsEnabled_) {
          std::string text = request.requestedType->toString(request.destination);
          if (text.empty()) text = ownText(value);
          recordText(frames_.back(), output, std::move(text));
        }
      }
    }
    taken = propagateGraphOutput(value) || taken;
  }
  if (output.slotIndex == -1 || (requested && output.consumerCount < 2) || type == nullptr) return taken;
  frames_.back().linkValues[static_cast<std::size_t>(output.slotIndex)].assign(value, type);
  return true;
}

template <typename T>
bool NodeEvalContext::propagateGraphOutput(const T& value) {
  const DataType* type = dataTypeOf<T>;
  bool stored = false;
  const NodeOutputLink* previous = nullptr;
  for (const NodeStackEntry* entry = top_; entry != nullptr; entry = entry->below) {
    const Forwarding* forwarding = entry->forwarding;
    if (forwarding == nullptr) break;
    if (previous != nullptr && forwarding->readerInput->sourceOutput != previous) break;
    previous = forwarding->forOutput;
    const std::int32_t slot = forwarding->forOutput->slotIndex;
    if (slot == -1 || type == nullptr) continue;
    forwarding->readerFrame->linkValues[static_cast<std::size_t>(slot)].assign(value, type);
    stored = true;
    if (debugStringsEnabled_) {
      std::string text = type->toString(&value);
      if (!text.empty()) recordText(*forwarding->readerFrame, *forwarding->forOutput, std::move(text));
    }
  }
  return stored;
}

}  // namespace avatar::behavior
