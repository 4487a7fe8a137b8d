// rig_graph_seed_writer <folder>: writes version-2 rig graphs over a root, shoulder,
// elbow, wrist chain with float channels "a" and "b", one or two of each node type the
// rig compiler knows, as seeds of the rig-graph fuzz target (beside the default
// package's graph, taken from the default archive).
#include "seed_files.h"

namespace {

// Builds one graph as a single string literal by pasting neighbouring literals, so both arguments
// must be literals themselves and the result can initialize a constexpr seed. The caller writes
// the commas between nodes and between links, since nothing here adds them. Commas inside a
// literal do not split macro arguments, while the one between the node text and the link text
// does. The closing "]}]}" ends, in order, the links array, the graph, the graphs array and the
// document, so the arguments must leave no bracket open.
#define KYX_RIG_GRAPH(nodes, links)                                                                   \
  R"({"metadata": {"rigGraphVersion": 2}, "graphs": [{"type": "dataflow", "nodes": [)" nodes R"(], )" \
  R"("links": [)" links "]}]}"

// Expands to one node object: KYX_IN("i", "wrist") gives {"type": "inputJoint", "name": "i",
// "jointName": "wrist"}. The raw pieces carry the quotes around both values, and the arguments are
// pasted in unescaped. The links use the name before the colon, as in "i:transform".
#define KYX_IN(name, joint) R"({"type": "inputJoint", "name": ")" name R"(", "jointName": ")" joint R"("})"
// The same shape for a joint the graph writes. Its ports can also start a link: ik_arm passes
// "ow:transform" on to "ik:endTransform" after "p:out" was linked into it, and cycle uses "re" and
// "rw" as link sources only.
#define KYX_OUT(name, joint) R"({"type": "outputJoint", "name": ")" name R"(", "jointName": ")" joint R"("})"

// A link is a pair of "node:port" texts, source first, so ["i:transform", "p:in"] carries the
// transform of i into p. The loop in cycle closes through joints, not links: a goes from the wrist
// (rw) to the elbow (oe) and b from the elbow (re) back to the wrist (ow), so no chain of links
// returns to its start. The clamp expression in channels needs the raw-string delimiter j, because
// its text has )" after 1.0, which would end a plain raw literal there.
constexpr fuzz::SeedFile kGraphs[] = {
    {"parent.riggraph",
     KYX_RIG_GRAPH(KYX_IN("i", "wrist") R"(, {"type": "parentConstraintV2", "name": "p", "maintainPositionOffset": true}, )"
                   KYX_OUT("o", "wrist"),
                   R"(["i:transform", "p:in"], ["p:out", "o:transform"])")},
    {"ik_arm.riggraph",
     KYX_RIG_GRAPH(KYX_IN("s", "shoulder") ", " KYX_IN("e", "elbow") ", " KYX_IN("w", "wrist") ", "
                   R"({"type": "parentConstraintV2", "name": "p"}, {"type": "twoJointIKConstraintV2", "name": "ik"}, )"
                   KYX_OUT("os", "shoulder") ", " KYX_OUT("oe", "elbow") ", " KYX_OUT("ow", "wrist"),
                   R"(["w:transform", "p:in"], ["p:out", "ow:transform"], ["s:pos", "ik:startPos"], )"
                   R"(["w:pos", "ik:endPos"], ["e:pos", "ik:polePos"], ["ow:transform", "ik:endTransform"], )"
                   R"(["ik:startRotTransform", "os:transform"], ["ik:midTransform", "oe:transform"])")},
    {"channels.riggraph",
     KYX_RIG_GRAPH(R"({"type": "inputChannel", "name": "ia", "channelName": "a"}, )"
                   R"({"type": "inputChannel", "name": "ib", "channelName": "b"}, )"
                   R"j({"type": "mathExpressionConstraintV2", "name": "m", "expression": "clamp(a + b * 2.0, 0.0, 1.0)"}, )j"
                   R"({"type": "linearConstraintV2", "name": "l", "multiplier": -0.5}, )"
                   R"({"type": "curveConstraintV2", "name": "c", "sampleSet": [0.0, 0.25, 1.0]}, )"
                   R"({"type": "FloatVariable", "name": "v", "varName": "held"}, )"
                   R"({"type": "outputChannel", "name": "oa", "channelName": "a"}, )"
                   R"({"type": "outputChannel", "name": "ob", "channelName": "b"})",
                   R"(["ia:value", "m:var[a]"], ["ib:value", "m:var[b]"], ["m:out", "v:in"], ["v:out", "l:in"], )"
                   R"(["l:out", "c:in"], ["c:out", "ob:value"], ["ib:value", "oa:value"])")},
    {"select.riggraph",
     KYX_RIG_GRAPH(R"({"type": "hasInputV2", "name": "has", "jointName": "elbow"}, )" KYX_IN("w", "wrist") ", "
                   KYX_IN("e", "elbow") R"(, {"type": "parentConstraintV2", "name": "fw"}, )"
                   R"({"type": "parentConstraintV2", "name": "fe"}, {"type": "SelectByBoolV2", "name": "sel"}, )"
                   KYX_OUT("o", "wrist"),
                   R"(["has:bool", "sel:inputValue"], ["w:transform", "fw:in"], ["e:transform", "fe:in"], )"
                   R"(["fw:out", "sel:inputTrue"], ["fe:out", "sel:inputFalse"], ["sel:output", "o:transform"])")},
    {"sequence_variable.riggraph",
     KYX_RIG_GRAPH(KYX_IN("w", "wrist") ", " KYX_IN("e", "elbow") R"(, {"type": "parentConstraintV2", "name": "a"}, )"
                   R"({"type": "parentConstraintV2", "name": "b"}, {"type": "SequencedPassthroughNode", "name": "seq"}, )"
                   R"({"type": "TransformVariable", "name": "t", "varName": "kept"}, )"
                   R"({"type": "parentConstraintV2", "name": "c"}, )" KYX_OUT("o", "wrist"),
                   R"(["e:transform", "a:in"], ["w:transform", "b:in"], ["a:out", "seq:input[0]"], )"
                   R"(["b:out", "seq:input[1]"], ["seq:output", "t:transform"], ["t:transform", "c:in"], )"
                   R"(["c:out", "o:transform"])")},
    {"transform_curve.riggraph",
     KYX_RIG_GRAPH(R"({"type": "inputChannel", "name": "ia", "channelName": "a"}, )"
                   R"({"type": "transformCurveConstraintV2", "name": "tc", "positions": [[0, 0, 0], [1, 0, 0], )"
                   R"([1, 1, 0]], "rotations": [[0, 0, 0, 1], [0, 0, 0.7071, 0.7071], [0, 0, 1, 0]]}, )"
                   KYX_OUT("o", "elbow"),
                   R"(["ia:value", "tc:in"], ["tc:out", "o:transform"])")},
    {"aim_point_orient.riggraph",
     KYX_RIG_GRAPH(KYX_IN("s", "shoulder") ", " KYX_IN("w", "wrist") ", " KYX_IN("r", "root") ", "
                   R"({"type": "aimConstraintV2", "name": "aim"}, {"type": "pointParentConstraintV2", "name": "pp"}, )"
                   R"({"type": "orientConstraintV2", "name": "or"}, {"type": "sourceCharacterForward", "name": "f"}, )"
                   R"({"type": "Vec4Variable", "name": "v", "varName": "dir"}, )"
                   KYX_OUT("os", "shoulder") ", " KYX_OUT("oe", "elbow") ", " KYX_OUT("ow", "wrist"),
                   R"(["s:pos", "aim:startPos"], ["w:pos", "aim:targetPos"], ["f:direction", "v:in"], )"
                   R"(["v:out", "aim:polePos"], ["aim:aimingRot", "os:rot"], ["w:transform", "pp:in"], )"
                   R"(["pp:out", "ow:pos"], ["r:rot", "or:in"], ["or:out", "oe:rot"])")},
    {"twist_spline.riggraph",
     KYX_RIG_GRAPH(KYX_IN("s", "shoulder") ", " KYX_IN("w", "wrist") ", "
                   R"({"type": "twistConstraintV2", "name": "tw", "twistAtoBPercent": 0.5}, )"
                   R"({"type": "splineConstraintV2", "name": "sp", "t": 0.4, "tangentAxis": [1, 0, 0], )"
                   R"("tangentPercentOfInitialLength": 0.3, "stable720Quats": true}, )"
                   R"({"type": "destinationCharacterForward", "name": "f"}, )" KYX_OUT("oe", "elbow") ", "
                   KYX_OUT("or", "root"),
                   R"(["s:transform", "tw:srcStart"], ["w:transform", "tw:srcEnd"], ["tw:destTransform", "or:transform"], )"
                   R"(["s:transform", "sp:srcStart"], ["w:transform", "sp:srcEnd"], ["sp:destTransform", "oe:transform"])")},
    {"cycle.riggraph",
     KYX_RIG_GRAPH(KYX_OUT("re", "elbow") R"(, {"type": "parentConstraintV2", "name": "a"}, )" KYX_OUT("ow", "wrist")
                   R"(, {"type": "parentConstraintV2", "name": "b"}, )" KYX_OUT("rw", "wrist") ", " KYX_OUT("oe", "elbow"),
                   R"(["rw:transform", "a:in"], ["a:out", "oe:transform"], ["re:transform", "b:in"], )"
                   R"(["b:out", "ow:transform"])")},
};

#undef KYX_OUT
#undef KYX_IN
#undef KYX_RIG_GRAPH

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  // The array's length is deduced, so a new graph needs no count changed. The folder must exist,
  // as fopen does not create it, and files of the same name are overwritten. The first failure
  // gives exit code 1 and leaves the seeds written before it in place.
  return fuzz::writeSeedFiles(argv[1], kGraphs);
}
