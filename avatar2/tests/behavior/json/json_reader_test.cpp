/*
 * Feeds JSON texts to parseBehaviorJson and checks the model together with the parser's errors and
 * warnings. A model may come back along with errors, so the tests check the two separately: some
 * faults refuse the whole text, others cost only a property, a node or a link. Each text goes
 * through read, which registers the node types before parsing.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/json_nesting.h"
#include "behavior/json/json_parser.h"
#include "behavior/graph_def/behavior_def.h"
#include "behaviours.h"

namespace {

using namespace avatar::behavior;
namespace im = avatar::behavior::intermediate;

// Keeps the model beside the parser that holds its messages. The model is null when the text was
// refused.
struct Read {
  std::unique_ptr<im::BehaviorDef> model;
  JsonParser parser;
};

// The text is passed with its length, so a zero byte inside it reaches the parser. The result
// lives on the heap and the parser is used in place, so returning it moves only a pointer.
std::unique_ptr<Read> read(const std::string& text) {
  behavior_test::registerTestTypes();
  auto result = std::make_unique<Read>();
  result->model = parseBehaviorJson(result->parser, text.data(), text.size());
  return result;
}

// Matches part of a message, so a case needs to quote only the piece that matters. Other errors
// may be present as well; a test that excludes them checks the list itself.
bool hasError(const JsonParser& parser, const std::string& text) {
  for (const std::string& error : parser.errors())
    if (error.find(text) != std::string::npos) return true;
  return false;
}

// The graph has no name, which makes it the main graph. Links default to an empty array, so cases
// about nodes still have that member.
std::string graphWith(const std::string& nodes, const std::string& links = "[]") {
  return R"({"graphs": [{"type": "dataflow", "nodes": )" + nodes + R"(, "links": )" + links + "}]}";
}

TEST(JsonReaderTest, SnippetsGiveTheirOutcome) {
  // The model flag and the error are independent: a case may expect a model and an error at once.
  struct Case {
    std::string text;
    bool model;
    const char* error;  // empty: no error at all
  };
  // The text is a std::string because one case holds a zero byte; its length of 16 is 14
  // characters of JSON, the zero and one stray brace. In the syntax errors, lines count from 0; an
  // error on the first line is given at column 0, while the brace on the second line is its
  // twelfth character and is given at column 12. For the float property "value", the integer 1 is
  // refused and 1.5 is taken.
  const std::vector<Case> cases = {
      {"\xEF\xBB\xBF{\"graphs\": []}", true, ""},
      // The parse in place reads what a plain parse reads: a second mark dropped too, the
      // text ending at a zero byte, escapes resolved before names are matched.
      {"\xEF\xBB\xBF\xEF\xBB\xBF{\"graphs\": []}", true, ""},
      {std::string("{\"graphs\": []}\0{", 16), true, ""},
      {graphWith(R"([{"type": "floatSource", "name": "s\u0031"}, {"type": "floatSum", "name": "m", "inputsSize": 1}])",
                 R"([["s1:output", "m:inputs[0]"]])"),
       true, ""},
      {R"({"graphs": [})", false, "Failed to parse json, error at line 0 col 0: "},
      {"{\n\"graphs\": [}", false, "Failed to parse json, error at line 1 col 12: "},
      {R"({"graphs": [], "metadata": []})", false, "Member 'metadata' type must be 'object', type is: 'array'"},
      {R"({"graphs": [], "metadata": []})", false, "Json does not contain a valid graphs array"},
      {R"({"metadata": {}})", false, "Failed to find member 'graphs' on object:\n{\n    \"metadata\": { ... }\n}"},
      {R"([])", false, "Json does not contain a valid graphs array"},
      {graphWith(R"([{"type": "floatSource", "name": "my-node"}])"), true,
       "Node name is not alpha numeric or underscore characters: 'my-node'."},
      {graphWith(R"([{"type": "noSuchType", "name": "n"}])"), true, "Node 'n' has invalid type: 'noSuchType'."},
      {graphWith(R"([{"type": "floatSum", "name": "sum", "inputsSize": 5000}])"), true,
       "Array port 'inputs' size 5000 exceeds the limit of 4096 elements"},
      {graphWith(R"([{"type": "floatSource", "name": "s"}])", R"([["s:output"]])"), true,
       "Failed to read link 0, expected array elements of types [string, string] but got [string, none] instead."},
      {graphWith(R"([{"type": "floatSource", "name": "s"}])", R"([["s:output", 3]])"), true,
       "Failed to read link 0, expected array elements of types [string, string] but got [string, number] instead."},
      {graphWith(R"([{"type": "floatSource", "name": "s"}])", R"([["nobody:output", ":x"]])"), true,
       "Behavior has invalid graph(s)."},
      {graphWith(R"([{"type": "floatSource", "name": "s", "value": 1}])"), true,
       "Failed to parse property 'value' on node 's':\n\tUnexpected type: number"},
      {graphWith(R"([{"type": "floatSource", "name": "s", "value": 1.5}])"), true, ""},
      {R"({"graphs": [{"nodes": [], "links": []}, {"nodes": [], "links": []}]})", true,
       "Behavior has multiple main graphs or a named graph without a name"},
      {R"({"graphs": [{"type": "stateMachine", "startingState": "a", "states": [], "transitions": []}]})", true,
       "State machine 'main' with starting state 'a' has no state with that name"},
      {R"({"graphs": [{"type": "stateMachine", "states": []}]})", true, "State machine 'main' missing some fields"},
  };
  for (const Case& each : cases) {
    auto result = read(each.text);
    EXPECT_EQ(result->model != nullptr, each.model) << each.text;
    if (*each.error == '\0') {
      // The streamed message is evaluated only when the check fails, that is when there is at
      // least one error, so front() is not called on an empty list.
      EXPECT_TRUE(result->parser.errors().empty()) << each.text << "\n" << result->parser.errors().front();
    } else {
      EXPECT_TRUE(hasError(result->parser, each.error)) << each.text << "\nwanted: " << each.error;
    }
  }
}

// A million nested arrays exhausted the stack of the recursive parse: a text nested past
// the limit is refused as a parse stopped at the bracket that goes too deep, and one at
// the limit is read as before.
TEST(JsonReaderTest, NestingPastTheLimitIsRefusedBeforeParsing) {
  // The end of this text is RapidJSON's message for a handler that stops the parse. The column is
  // 0 because the whole text is on the first line.
  const std::string stopped = "Failed to parse json, error at line 0 col 0: Terminate parsing due to Handler error.";
  // The smallest depth that is refused, and one far beyond it.
  for (const std::size_t depth : {kMaxJsonNesting + 1, std::size_t{1'000'000}}) {
    // Also when the text breaks off before the limit: the depth is what is reported.
    for (const char* before : {"{\"graphs\": ", "{\"graphs\" "}) {
      // The opening brace is the first level, so depth - 1 brackets bring the text to the wanted
      // depth. The second prefix lacks its colon, which is a syntax error well before the limit.
      auto result = read(before + std::string(depth - 1, '['));
      EXPECT_EQ(result->model, nullptr) << depth;
      EXPECT_TRUE(hasError(result->parser, stopped)) << depth << before;
      EXPECT_EQ(result->parser.errors().size(), 1u) << depth << before;
    }
  }
  // With the outer object these arrays nest exactly kMaxJsonNesting deep. The text gets past the
  // nesting check and then fails validation, which shows that it was parsed.
  const std::size_t arrays = kMaxJsonNesting - 1;
  auto atLimit = read("{\"graphs\": " + std::string(arrays, '[') + std::string(arrays, ']') + "}");
  EXPECT_FALSE(hasError(atLimit->parser, stopped));
  EXPECT_TRUE(hasError(atLimit->parser, "Json validation error: "));
}

// An any_cast to a value throws when the stored type differs, so each line checks the kind as well
// as the value. 1 is kept as a signed integer, 1.5 as a float and not a double, and 3000000000,
// above the signed limit of 2147483647, as an unsigned one.
TEST(JsonReaderTest, MetadataKeepsTheNumberKinds) {
  auto result = read(R"({"graphs": [], "metadata": {"a": 1, "b": 1.5, "c": 3000000000, "d": null, "e": "x"}})");
  ASSERT_NE(result->model, nullptr);
  const auto& metadata = result->model->metadata();
  EXPECT_EQ(std::any_cast<std::int32_t>(metadata.at(getStringId("a"))), 1);
  EXPECT_EQ(std::any_cast<float>(metadata.at(getStringId("b"))), 1.5f);
  EXPECT_EQ(std::any_cast<std::uint32_t>(metadata.at(getStringId("c"))), 3000000000u);
  // A null raises an error yet leaves its key in the map, with an empty value.
  EXPECT_FALSE(metadata.at(getStringId("d")).has_value());
  EXPECT_EQ(std::any_cast<std::string>(metadata.at(getStringId("e"))), "x");
  EXPECT_EQ(result->parser.errors(), (std::vector<std::string>{"Unsupported metadata value type for key 'd': null.",
                                                                "Behavior has invalid metadata."}));
}

TEST(JsonReaderTest, GraphsNodesPropertiesAndPortsAreRead) {
  // The text mixes valid parts with chosen oddities: "rate" is the deprecated name of "speed", the
  // 2 in "weights" is an integer among floats, and "later" is referred to before it appears.
  // ":speed" has nothing before the colon and means the graph's own input.
  auto result = read(R"({"graphs": [
    {"type": "animGraph", "inputs": [{"name": "speed", "type": "float", "defaultLink": "other:out"}],
     "nodes": [{"type": "withProperties", "name": "w", "rate": 3.5, "label": "x", "weights": [0.5, 2, 0.25],
                "limits": {"high": 4.5}},
               {"type": "floatSum", "name": "sum", "inputsSize": 2},
               {"type": "subGraph", "name": "sub", "graph": "later", "inputsSize": 2}],
     "links": [[":speed", "sum:inputs[0]"], ["w:output", "sum:inputs[1]"]]},
    {"type": "dataflow", "name": "later", "nodes": [], "links": []}]})");
  ASSERT_NE(result->model, nullptr);
  EXPECT_EQ(result->parser.errors(),
            (std::vector<std::string>{"Failed to parse property 'weights' on node 'w':\n\tUnexpected type: number",
                                      "Behavior has invalid graph(s)."}));
  ASSERT_EQ(result->parser.warnings().size(), 2u);
  EXPECT_EQ(result->parser.warnings()[1],
            "Parsed node property using deprecated name \"rate\" on node \"w\", use name \"speed\" instead.");
  auto& main = static_cast<im::DataflowGraphDef&>(*result->model->mainGraph());
  ASSERT_EQ(main.graphOutputs.size(), 1u) << "the template's pose";
  // The default link is kept as written, although this graph has no node called "other".
  EXPECT_EQ(main.graphInputs.at(0)->defaultLink, "other:out");
  ASSERT_EQ(main.nodes.size(), 3u);
  const auto& w = *main.nodes[0];
  EXPECT_EQ(*static_cast<float*>(static_cast<im::PrimitivePropertyData&>(*w.properties[0]).value.get()), 3.5f);
  // The integer was reported as an error, but its element still counts: three values, three
  // elements.
  EXPECT_EQ(static_cast<im::PrimitiveArrayPropertyData&>(*w.properties[2]).elements.size(), 3u);
  EXPECT_EQ(main.nodes[1]->inputs[0]->elements.size(), 2u);
  // The reference leads to the same graph object that a lookup by name finds, although that graph
  // stands later in the text.
  EXPECT_EQ(static_cast<im::PrimitivePropertyData&>(*main.nodes[2]->properties[0]).referencedGraph(),
            result->model->findGraph("later"));
  EXPECT_EQ(main.links.size(), 2u);
}

TEST(JsonReaderTest, StateMachinesAndLegacyStates) {
  // The first machine has two faulty entries: a payloadType that is a number, and a transition to
  // a state that does not exist. The second machine is in the legacy form, whose state holds a
  // node instead of the name of a graph.
  auto result = read(R"({"graphs": [
    {"type": "stateMachine", "startingState": "a",
     "states": [{"name": "a", "graph": "ga"}, {"name": "b", "graph": "gb"}],
     "transitions": [{"from": "a", "to": "b", "event": "go", "blendTimeSec": 1, "payloadType": 7},
                     {"from": "a", "to": "nowhere", "event": "go"}]},
    {"type": "dataflow", "name": "ga", "nodes": [], "links": []},
    {"type": "dataflow", "name": "gb", "nodes": [], "links": []},
    {"type": "animStateMachine", "name": "sm", "startingState": "idle",
     "states": [{"name": "idle", "node": {"type": "poseSource", "name": "p"}}], "transitions": []}]})");
  ASSERT_NE(result->model, nullptr);
  EXPECT_TRUE(hasError(result->parser, "Member 'payloadType' type must be 'string', type is: 'number'"));
  EXPECT_TRUE(hasError(result->parser,
                       "State 'nowhere' does not exist, but is specified as the 'to' state on a transition from 'a'"));
  auto& machine = static_cast<im::StateMachineDef&>(*result->model->mainGraph());
  ASSERT_EQ(machine.states.size(), 2u);
  EXPECT_TRUE(machine.states[0]->isStartingState);
  // The transition to "nowhere" is dropped. The one with the wrong payloadType stays, with that
  // field empty, and its integer blend time of 1 is accepted as 1.0.
  ASSERT_EQ(machine.transitions.size(), 1u);
  EXPECT_EQ(machine.transitions[0]->blendTimeSec, 1.0f);
  EXPECT_EQ(machine.transitions[0]->payloadType, "");

  auto* legacy = static_cast<im::StateMachineDef*>(result->model->findGraph("sm"));
  ASSERT_NE(legacy, nullptr);
  EXPECT_TRUE(legacy->isLegacyAnimStateMachine);
  // For a legacy state the reader makes a dataflow graph around the node, named after the machine
  // and the state: "sm" and "idle" give this name. The state then points to that graph as an
  // ordinary state would.
  auto* generated = static_cast<im::DataflowGraphDef*>(result->model->findGraph("__generatedStateGraph_sm_idle"));
  ASSERT_NE(generated, nullptr);
  ASSERT_EQ(legacy->states.size(), 1u);
  EXPECT_EQ(legacy->states[0]->graph, generated);
  EXPECT_EQ(generated->links.size(), 1u) << "the node's pose output feeds the graph's pose";
}

}  // namespace
