// behavior_seed_writer <folder>: writes behaviour graphs with math-expression and
// math-variable nodes, a state machine and a float graph, as seeds of the behaviour
// target (beside the behaviours of the built-in and default archives).
#include "seed_files.h"

namespace {

constexpr fuzz::SeedFile kBehaviors[] = {
    {"math.behavior",
     R"j({"graphs": [{"type": "dataflow", "outputs": [{"name": "value", "type": "mathVariable"},
  {"name": "error", "type": "string"}], "nodes": [{"type": "mathExpression", "name": "m",
  "expression": "clamp(a + b * 2.0, 0.0, 1.0)"}, {"type": "floatSource", "name": "sa", "value": 2.0},
  {"type": "floatSource", "name": "sb", "value": 3.0}, {"type": "mathVariable", "name": "v"}],
  "links": [["sa:output", "m:var[a]"], ["sb:output", "m:var[b]"], ["m:value", "v:set"],
  ["v:outputValue", ":value"], ["m:error", ":error"]]}]})j"},
    {"floats.behavior",
     R"({"graphs": [{"type": "dataflow", "outputs": [{"name": "out", "type": "float"}],
  "nodes": [{"type": "floatSource", "name": "a", "value": 1.5}, {"type": "floatSource", "name": "b", "value": -2},
  {"type": "floatSum", "name": "s"}], "links": [["a:output", "s:inputs[0]"], ["b:output", "s:inputs[1]"],
  ["s:output", ":out"]]}]})"},
    {"state_machine.behavior",
     R"({"graphs": [{"type": "stateMachine", "name": "main", "startingState": "idle",
  "states": [{"name": "idle", "graph": "idleGraph"}, {"name": "wave", "graph": "idleGraph"}],
  "transitions": [{"from": "idle", "to": "wave", "event": "go", "blendTimeSec": 0.25}]},
  {"type": "dataflow", "name": "idleGraph", "outputs": [{"name": "pose", "type": "pose"}],
  "nodes": [{"type": "getDefaultPose", "name": "d"}], "links": [["d:pose", ":pose"]]}]})"},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  return fuzz::writeSeedFiles(argv[1], kBehaviors);
}
