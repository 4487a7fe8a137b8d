/*
 * Registers four periodic float nodes that share one evaluation template, with the shape class
 * supplying both the registered name and the curve. An evaluation advances a phase held in the
 * graph's state memory, not in the node, then passes it through the shape.
 */
#include "behavior/nodes/oscillator_nodes.h"

#include <cmath>

#include "behavior/data_type.h"
#include "behavior/node_type_families.h"
#include "behavior/nodes/node_class.h"

namespace avatar::behavior {
namespace {

using nodes::registerFloatNodeClass;
using nodes::stateOf;

constexpr float kPi = 3.1415927f;
constexpr float kPeriodEpsilon = 0.00001f;

template <typename Node>
FloatEvaluation evaluateOscillator(NodeEvalContext& context, const Node& node) {
  // setNodeClass value-initialises this float, so a new graph instance starts at phase 0.
  float& phase = stateOf(context, node);
  float period = node.period;
  context.getInputValue(node.inputPeriod, &period);
  // A period this close to zero puts out 0 before the division below; the phase stays as it was
  // and reset is not read.
  if (period - 0.0f >= -kPeriodEpsilon && period - 0.0f <= kPeriodEpsilon) return {0.0f, true, true};
  bool reset = false;
  context.getInputValue(node.reset, &reset);
  // The phase is a fraction of a period: 0.9 with a delta of 0.4 and a period of 2 sums to 1.1 and
  // wraps to 0.1.
  phase = reset ? 0.0f : std::fmod(context.deltaTime() / period + phase, 1.0f);
  return {Node::Shape::at(phase), true, true};
}

template <typename Node>
void registerOscillator() {
  NodeTypeMembers members;
  members.name = Node::Shape::kName;
  members.inputs.emplace_back("reset", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(Node, reset));
  members.inputs.emplace_back("inputPeriod", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, inputPeriod));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, output));
  members.properties.emplace_back("period", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, period));
  registerFloatNodeClass<Node, &Node::output, evaluateOscillator<Node>>(std::move(members),
                                                                       KYX_NODE_MEMBER_OFFSET(Node, output));
}

}  // namespace

// Shifts the sine from -1..1 to 0..1: phase 0 gives 0.5, 0.25 gives 1 and 0.75 gives 0.
float SineShape::at(float phase) { return (std::sin(phase * kPi * 2.0f) + 1.0f) * 0.5f; }

void registerOscillatorNodeTypes() {
  registerOscillator<SawtoothOscillatorNode>();
  registerOscillator<SineOscillatorNode>();
  registerOscillator<TriangleOscillatorNode>();
  registerOscillator<SquareOscillatorNode>();
}

}  // namespace avatar::behavior
