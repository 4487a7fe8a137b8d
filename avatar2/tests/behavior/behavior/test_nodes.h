#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "behavior/behavior_pose.h"
#include "behavior/node_instance.h"
#include "behavior/node_type.h"
#include "behavior/value_types.h"

// Small node types of the tests' own, registered once per process.
namespace behavior_test {

using avatar::behavior::NodeInputLink;
using avatar::behavior::NodeInstance;
using avatar::behavior::NodeOutputLink;

// Starts the behaviour library and registers the test node types below (once).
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

// "floatGuard": input "input" (float), property "limit" (float, default 1), output
// "output" (float): the input when it came and is at most the limit; otherwise it
// reports an error and writes nothing.
struct FloatGuardNode : NodeInstance {
  NodeInputLink input;
  NodeOutputLink output;
  float limit = 1.0f;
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

// "poseSource": output "output" (pose), property "rootX"; a pooled pose of the
// evaluation's animation context with joint 0 set at x = rootX, or no pose.
struct PoseSourceNode : NodeInstance {
  NodeOutputLink output;
  float rootX = 1.0f;
  int evaluations = 0;
};

// "timePose": output "output" (pose); like "poseSource" with joint 0 at x = the
// evaluation's delta time.
struct TimePoseNode : NodeInstance {
  NodeOutputLink output;
};

// "poseBlend": inputs "input0", "input1" (pose), property "alpha", output "output":
// input0 blended in place towards input1.
struct PoseBlendNode : NodeInstance {
  NodeInputLink input0;
  NodeInputLink input1;
  NodeOutputLink output;
  float alpha = 0.5f;
};

// "innerGraph": output "output" (float) read from graph output 0 of the graph instance
// its state holds; with dropAfterRead it releases that instance right after the read.
struct InnerGraphNode : avatar::behavior::NodeInstanceStateful {
  struct State {
    std::shared_ptr<avatar::behavior::DataflowGraph> graph;
    bool dropAfterRead = false;
  };
  NodeOutputLink output;
};

// "mixer": compound array property "layers" of {"name" (string), "weight" (float),
// input "gain" (float)} whose elements are named by "name"; input array "poses".
struct MixerNode : NodeInstance {
  struct Layer {
    std::string name;
    float weight = 1.0f;
    NodeInputLink gain;
  };
  std::vector<Layer> layers;
  std::vector<NodeInputLink> poses;
  NodeOutputLink output;
};

}  // namespace behavior_test
