#pragma once

#include <cstdint>

#include "behavior/node_eval_context.h"
#include "behavior/node_instance.h"
#include "behavior/node_type.h"

// A float node written once, as a typed evaluation of its float output: the type's
// evaluate function is made from it for every read that needs the general path (a trace,
// value texts, a slot, a conversion, a forwarding read), and a direct float read calls
// the typed evaluation itself, the value coming back in registers. That call puts no
// entry of the node's own on the node stack, so a typed evaluation reads its inputs with
// getInputValue and writes its other outputs with setOutputValue only: it neither
// forwards a read (evaluateInput and the like) nor asks for the requested output.
namespace avatar::behavior::nodes {

// The general evaluation made from the typed one: the value, when the node gives one, is
// written to the output as the node would write it.
template <typename Node, auto output, auto typed>
bool evaluateThroughFloat(NodeEvalContext* context, NodeInstance* instance) {
  Node& node = static_cast<Node&>(*instance);
  const FloatEvaluation result = typed(*context, node);
  const bool taken = result.written && context->setOutputValue(node.*output, result.value);
  return taken || result.answersAnyway;
}

template <typename Node, auto typed>
FloatEvaluation evaluateFloatAs(NodeEvalContext* context, NodeInstance* instance) {
  return typed(*context, static_cast<Node&>(*instance));
}

// Gives the type both evaluations; `output` is the node's member pointer to the output
// the typed evaluation answers for, outputOffset that member's offset.
template <typename Node, auto output, auto typed>
void setFloatEvaluation(NodeType& type, std::int32_t outputOffset) {
  type.evaluate = evaluateThroughFloat<Node, output, typed>;
  type.evaluateFloat = evaluateFloatAs<Node, typed>;
  type.evaluateFloatOutput = outputOffset;
}

}  // namespace avatar::behavior::nodes
