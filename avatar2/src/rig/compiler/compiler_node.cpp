/*
 * Links compile-time nodes to their producers and consumers and compiles them from the inputs
 * upward. linkProducer() records a connection on both sides, with setOutput() keeping the data
 * func of the producer's output and of the linked input in step. compile() then walks the input
 * links depth first and runs each node's compile func after its inputs have succeeded. The logging
 * helpers find readable port names by comparing link addresses.
 */
#include "rig/compiler/compiler_node.h"

#include <string>

#include "behavior/node_instance.h"
#include "behavior/node_ref.h"
#include "behavior/node_type.h"
#include "rig/compiler/compiler_log.h"
#include "rig/compiler/rig_graph_compiler.h"

namespace runtime_rig::compiler {
namespace {

using avatar::behavior::NodeInputLink;
using avatar::behavior::NodeInstance;
using avatar::behavior::NodeRef;

// The name of the owner's input that the port record belongs to.
std::string portName(NodeInstance* owner, const NodeInputLink* port) {
  // The same placeholder is returned for missing arguments and for a port that none of the owner's
  // inputs holds, so logging works for the root as well.
  if (owner == nullptr || port == nullptr || owner->nodeType() == nullptr) return "null_input_link";
  const NodeRef ref(*owner);
  const auto& inputs = owner->nodeType()->inputs;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(inputs.size()); ++i) {
    const auto& input = inputs[static_cast<std::size_t>(i)];
    if (input.keyed.isKeyed()) {
      bool found = false;
      // The match is accumulated, so visits after the matching link cannot clear it.
      input.keyed.visitAll(input.keyed, ref, [&](NodeInputLink& link) { found = found || &link == port; });
      if (found) return input.name;
    } else if (input.array.isArray()) {
      for (std::int32_t k = 0; k < ref.inputArraySize(i); ++k)
        if (ref.inputLink(i, k).link == port) return input.name;
    } else if (ref.inputLink(i).link == port) {
      return input.name;
    }
  }
  return "null_input_link";
}

const char* dataFuncText(const Node::Link& link) {
  return link.dataFunc ? "has data func" : "no data func";
}

}  // namespace

void Node::Link::resolve() {
  if (dataFunc) value = dataFunc();
}

bool Node::compile(Compiler& compiler) {
  // A node shared by several consumers emits its commands once. The flag is set only after full
  // success, so a failed node is tried again on the next call while its finished inputs are
  // skipped. Input links must not form a loop, because the flag is not yet set during the
  // recursion.
  if (compiled_) return true;
  for (Link& input : inputs_) {
    if (input.node != nullptr && !input.node->compile(compiler)) return false;
  }
  // A node without a compile func counts as compiled once its inputs are.
  if (compileFunc_ && !compileFunc_(compiler, *this)) {
    RIG_COMPILER_LOG(logger::Level::Critical, "Failed to compile node: %s (type: %s)",
                     compiler.nodeName(graphNode_).c_str(),
                     graphNode_ != nullptr && graphNode_->nodeType() != nullptr ? graphNode_->nodeType()->name.c_str()
                                                                                 : "");
    return false;
  }
  compiled_ = true;
  return true;
}

void Node::dump(const Compiler& compiler, unsigned indent) const {
  const std::string prefix(indent, ' ');
  if (graphNode_ != nullptr) {
    RIG_COMPILER_LOG(logger::Level::Info, "%s [%s] %s", prefix.c_str(),
                     graphNode_->nodeType() != nullptr ? graphNode_->nodeType()->name.c_str() : "",
                     compiler.nodeName(graphNode_).c_str());
  } else {
    RIG_COMPILER_LOG(logger::Level::Info, "%s [root]", prefix.c_str());
  }
  for (const Link& output : outputs_) {
    RIG_COMPILER_LOG(logger::Level::Info, "%s  output: %s, (%s)", prefix.c_str(),
                     portName(output.consumer != nullptr ? output.consumer->graphNode_ : nullptr, output.inputPort)
                         .c_str(),
                     dataFuncText(output));
  }
  for (const Link& input : inputs_) {
    RIG_COMPILER_LOG(logger::Level::Info, "%s  input: %s, (%s)", prefix.c_str(),
                     portName(graphNode_, input.inputPort).c_str(), dataFuncText(input));
    if (input.node != nullptr) input.node->dump(compiler, indent + 2);
  }
}

Node::Link* Node::findInput(const NodeInputLink* port) {
  for (Link& input : inputs_)
    if (input.inputPort == port) return &input;
  return nullptr;
}

Node::Link* Node::findOutput(const avatar::behavior::NodeOutputLink* key) {
  for (Link& output : outputs_)
    if (output.outputKey == key) return &output;
  return nullptr;
}

void Node::setOutput(const avatar::behavior::NodeOutputLink* key, const NodeInputLink* port, Link* linked,
                     Node* consumer, const DataFunc& dataFunc) {
  // There is one output link per key. A further call updates its data func and linked input but
  // keeps the consumer and port of the first call. An empty func or null link leaves the stored
  // one in place.
  if (Link* output = findOutput(key)) {
    if (dataFunc) output->dataFunc = dataFunc;
    output->outputKey = key;
    if (linked != nullptr) output->linkedInput = linked;
    // Makes the order of linking and supplying the func irrelevant for the linked input: a func
    // known earlier reaches a newly linked input, and a func supplied later reaches the input
    // already linked.
    if (output->linkedInput != nullptr && output->dataFunc) output->linkedInput->dataFunc = output->dataFunc;
    return;
  }
  outputs_.push_back(Link{this, consumer, port, key, dataFunc, linked, {}});
}

void Node::linkProducer(Node& producer, const NodeInputLink* port, const DataFunc& dataFunc) {
  Link* linked = nullptr;
  // A node with a graph node reuses the link of the same port, so linking again replaces the
  // producer. The root has no graph node and appends a link for each call.
  if (graphNode_ != nullptr) {
    for (Link& input : inputs_)
      if (input.inputPort == port) linked = &input;
  }
  if (linked != nullptr) {
    linked->node = &producer;
    linked->dataFunc = dataFunc;
  } else {
    inputs_.push_back(Link{&producer, this, port, nullptr, dataFunc, nullptr, {}});
    linked = &inputs_.back();
  }
  // Must follow the input's update: if dataFunc is empty, setOutput() may fill the input from the
  // producer's stored func, which the assignment above would otherwise wipe. Without a port there
  // is no output key to record.
  if (port != nullptr) producer.setOutput(port->sourceOutput, port, linked, this, dataFunc);
}

}  // namespace runtime_rig::compiler
