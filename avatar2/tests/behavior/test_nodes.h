#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "behavior/NodeInstance.h"
#include "behavior/NodeType.h"

// Small node types of the tests' own, registered once per process.
namespace behavior_test {

using avatar::behavior::NodeInputLink;
using avatar::behavior::NodeInstance;
using avatar::behavior::NodeOutputLink;

// Registers the built-in value types and the test node types below (once).
void registerTestTypes();

// "floatSource": property "value" (float, default 0.25), output "output" (float).
struct FloatSourceNode : NodeInstance {
  NodeOutputLink output;
  float value = 0.25f;
  int evaluations = 0;
};

// "passThrough": input "input" and output "output", both runtimeResolved; forwards the
// request upstream and counts its evaluations.
struct PassThroughNode : NodeInstance {
  NodeInputLink input;
  NodeOutputLink output;
  int evaluations = 0;
};

// "floatSum": input array "inputs" (float), output "output" (float), output "spare";
// reads every input as float and writes their sum.
struct FloatSumNode : NodeInstance {
  std::vector<NodeInputLink> inputs;
  NodeOutputLink output;
  NodeOutputLink spare;
  int evaluations = 0;
};

// "readTwice": input "input" (float) read twice per evaluation, output "output".
struct ReadTwiceNode : NodeInstance {
  NodeInputLink input;
  NodeOutputLink output;
};

// "state<size>": stateless but for a state block of the size and alignment; the state
// counts constructions and destructions.
template <int Size>
struct StateNode : avatar::behavior::NodeInstanceStateful {
  NodeInputLink input;
  NodeOutputLink output;
};
inline int stateConstructions = 0;
inline int stateDestructions = 0;

// "withProperties": typed properties "speed" (float, old name "rate"), "label"
// (string), array property "weights" (float, element default 0.5), compound property
// "limits" with "low" and "high" (float) and its own input "gate", inputs "a" (old name
// "b") and "b".
struct PropertiesNode : NodeInstance {
  struct Limits {
    float low = -1.0f;
    float high = 1.0f;
    NodeInputLink gate;
  };
  float speed = 2.0f;
  std::string label = "none";
  std::vector<float> weights;
  Limits limits;
  NodeInputLink a;
  NodeInputLink b;
  NodeOutputLink output;
};

}  // namespace behavior_test
