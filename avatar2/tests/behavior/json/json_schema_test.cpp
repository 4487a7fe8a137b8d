/*
 * Compares two ways to decide whether a document fits the behaviour schema: a validator that works
 * on a parsed document and writes a report, and a compiled schema that parses and checks in one
 * pass. The table kCases fixes the expected answers for the validator and also feeds the
 * comparison of the two. The last test covers the report's text, the lookup of schemas by name,
 * and the release and rebuilding of the shared schema.
 */
#include "behavior/json/json_schema.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/json/compiled_json_schema.h"
#include "behavior/json/json_schema_texts.h"
#include "behaviours.h"

namespace {

using namespace avatar::behavior;

struct Case {
  const char* document;
  bool conforms;
};

// Malformed JSON fails the test here, so a typing slip in a case is not mistaken for a document
// that does not conform. The schema is fetched anew on each call, which lets validate be used
// again after releaseBehaviorSchema.
bool validate(const char* text, std::string& report) {
  JsonDocument document;
  document.Parse(text);
  EXPECT_FALSE(document.HasParseError()) << text;
  return validateBehaviorJson(getBehaviorSchema(), document, report);
}

// The exact sizes catch any stray blank or line break. A deliberate change to a schema text needs
// its number changed here too.
TEST(JsonSchemaTest, TheBuiltInTextsAreCompact) {
  EXPECT_EQ(json_schema_texts::kNode.size(), 109u);
  EXPECT_EQ(json_schema_texts::kNodeStateMachine.size(), 138u);
  EXPECT_EQ(json_schema_texts::kGraphs.size(), 1329u);
  for (std::string_view text : {json_schema_texts::kNode, json_schema_texts::kNodeStateMachine, json_schema_texts::kGraphs}) {
    JsonDocument document;
    // The length is passed along because a string_view need not end in a zero byte.
    document.Parse(text.data(), text.size());
    EXPECT_FALSE(document.HasParseError());
  }
}

// The schema's edge cases, with whether each document conforms.
constexpr Case kCases[] = {
    {R"({})", true},
    {R"({"graphs": [], "metadata": {"a": 1}})", true},
    {R"({"graphs": [{"type": "animGraph", "name": "x"}]})", true},
    {R"({"graphs": [{"type": "blend"}]})", false},
    {R"({"graphs": [{"type": "stateMachine", "transitions": [{"from": "a", "to": "b"}]}]})", false},
    {R"({"graphs": [{"type": "stateMachine", "transitions": [{"from": "a", "to": "b", "event": "e"}]}]})", true},
    {R"({"graphs": [{"nodes": [{"type": "floatSource"}]}]})", false},
    {R"({"graphs": [{"nodes": [{"type": "graphOutput"}, {"type": "animStateMachine"}]}]})", true},
    {R"({"graphs": [{"nodes": [{"type": "floatSource", "name": "s"}]}]})", true},
    {R"({"graphs": [{"links": [["a:out", 3]]}]})", false},
    {R"({"graphs": [{"links": [["a:out"]]}]})", true},
    {R"({"graphs": [{"inputs": [{"name": "in"}]}]})", false},
};

TEST(JsonSchemaTest, DocumentsConformOrGetAReport) {
  for (const Case& each : kCases) {
    std::string report;
    EXPECT_EQ(validate(each.document, report), each.conforms) << each.document;
    // The report is filled exactly when the document does not conform, so callers can rely on it
    // being empty after a success.
    EXPECT_EQ(report.empty(), each.conforms) << each.document;
  }
}

// The one-pass check of the compiled schema gives the validator's answer.
TEST(JsonSchemaTest, TheCompiledCheckAgreesWithTheValidator) {
  // Checked first because a schema that did not compile refuses everything, and would then agree
  // with the validator on every document that does not conform.
  ASSERT_TRUE(getCompiledBehaviorSchema().compiled());
  std::vector<const char*> documents;
  for (const Case& each : kCases) documents.push_back(each.document);
  // No expected answers are listed for these; the validator supplies them. They cover roots that
  // are not objects, members of the wrong type, short and long links, and objects that repeat a
  // member name, where the two ways could easily differ.
  for (const char* document : {
           R"([])", R"(3)", R"("graphs")", R"({"graphs": {}})", R"({"graphs": null})", R"({"graphs": [3]})",
           R"({"graphs": [[]]})", R"({"graphs": [{"type": 3}]})", R"({"graphs": [{"type": "dataflow"}, {}]})",
           R"({"graphs": [{"type": "animStateMachine", "nodes": [{"type": 1}]}]})",
           R"({"graphs": [{"type": "dataflow", "nodes": [{"type": 1}]}]})",
           R"({"graphs": [{"type": "dataflow", "nodes": [{"name": "x"}]}]})",
           R"({"graphs": [{"type": "dataflow", "nodes": [{"type": "graphOutput", "node_ref": 2}]}]})",
           R"({"graphs": [{"type": "dataflow", "nodes": [{"type": "animStateMachine", "stateMachine": "m"}]}]})",
           R"({"graphs": [{"type": "dataflow", "nodes": [{"type": "animStateMachine", "stateMachine": 1}]}]})",
           R"({"graphs": [{"type": "dataflow", "nodes": [3]}]})",
           R"({"graphs": [{"type": "dataflow", "inputs": [{"name": "a", "type": "float"}], "outputs": {}}]})",
           R"({"graphs": [{"type": "dataflow", "outputs": [{"name": "a", "type": 1}]}]})",
           R"({"graphs": [{"type": "dataflow", "links": [[], ["a", "b", "c"]]}]})",
           R"({"graphs": [{"type": "dataflow", "links": [["a", null]]}]})",
           R"({"graphs": [{"type": "dataflow", "links": ["a"]}]})",
           R"({"graphs": [{"type": "stateMachine", "name": 1}]})",
           R"({"graphs": [{"type": "stateMachine", "startingState": "a", "states": [{"name": "a", "graph": "g"}]}]})",
           R"({"graphs": [{"type": "stateMachine", "states": [{"graph": "g"}]}]})",
           R"({"graphs": [{"type": "stateMachine", "states": [{"name": "a", "node": {"type": "x"}}]}]})",
           R"({"graphs": [{"type": "stateMachine", "states": [{"name": "a", "node": {"type": "x", "name": "n"}}]}]})",
           R"({"graphs": [{"type": "stateMachine", "transitions": [{"from": "a", "to": "b", "event": "e",
               "blendTimeSec": 1}]}]})",
           R"({"graphs": [{"type": "stateMachine", "transitions": [{"from": "a", "to": "b", "event": "e",
               "blendTimeSec": 0.5, "payloadType": "p"}]}]})",
           R"({"graphs": [{"type": "stateMachine", "transitions": [{"from": "a", "to": "b", "event": "e",
               "blendTimeSec": "1"}]}]})",
           R"({"graphs": [{"type": "stateMachine", "states": 1}]})",
           R"({"graphs": [{"type": "stateMachine"}], "graphs": 1})",
           R"({"graphs": [{"type": "stateMachine", "type": "blend"}]})",
           R"({"graphs": [{"name": "x", "nodes": [{"type": "a", "name": "b", "value": {"nested": [1, {}]}}]}]})",
       })
    documents.push_back(document);
  for (const char* text : documents) {
    std::string report;
    const bool conforms = validate(text, report);
    JsonDocument document;
    std::string storage;
    EXPECT_EQ(parseValidJson(getCompiledBehaviorSchema(), text, document, storage), conforms) << text;
    // Written as an implication: when the document conforms, the one-pass parse must also have
    // filled it with an object. Refused documents are not looked at.
    EXPECT_TRUE(!conforms || document.IsObject()) << text;
  }

  // A keyword that the compiled form does not take shows up in compiled(), instead of being passed
  // over in silence.
  const CompiledJsonSchema unsupported(R"({"type":"object","minProperties":1})", {});
  JsonDocument document;
  std::string storage;
  EXPECT_FALSE(unsupported.compiled());
  EXPECT_FALSE(parseValidJson(unsupported, "{}", document, storage)) << "a schema that did not compile accepts nothing";
  // In JSON Schema, "required" concerns only objects and "items" only arrays. So 2 passes, ["x",
  // "x"] passes without any "a", and ["x", "y"] fails on "y".
  const CompiledJsonSchema required(R"({"required":["a"],"items":{"enum":["x"]}})", {});
  ASSERT_TRUE(required.compiled());
  // The same document and storage serve every call, so parseValidJson must also work on a pair
  // that was already used.
  for (const Case& each : {Case{R"({"a": 1})", true}, Case{R"({"b": 1})", false}, Case{R"(["x", "x"])", true},
                           Case{R"(["x", "y"])", false}, Case{R"(2)", true}})
    EXPECT_EQ(parseValidJson(required, each.document, document, storage), each.conforms) << each.document;
}

TEST(JsonSchemaTest, TheReportNamesTheKeywordAndBothLocations) {
  std::string report;
  // The first graph, {}, conforms; the second does not. Counting from 0, the report places the
  // fault at #/graphs/1.
  ASSERT_FALSE(validate(R"({"graphs": [{}, {"type": "blend"}]})", report));
  EXPECT_EQ(report,
            "\nSchema violation:\n{\n    \"anyOf\": {\n        \"instanceRef\": \"#/graphs/1\",\n"
            "        \"schemaRef\": \"#/properties/graphs/items\"\n    }\n}\n");

  BehaviorSystemSchemaProvider provider;
  LogCapture log;
  // "node.schema" has 11 characters, so a length of 10 asks for the unknown name "node.schem". An
  // unknown name is logged and gets the same document, not null.
  EXPECT_EQ(provider.GetRemoteDocument("node.schema", 11), provider.GetRemoteDocument("node.schema", 10));
  EXPECT_NE(provider.GetRemoteDocument("other.schema", 12), nullptr);
  EXPECT_TRUE(behavior_system_test::logged(log, "Not a valid uri for schema definition"));

  // The second release finds nothing left to release and must do no harm. The validation after it
  // builds the schema again.
  releaseBehaviorSchema();
  releaseBehaviorSchema();
  EXPECT_FALSE(validate(R"({"graphs": [{"type": "blend"}]})", report)) << "built again after a release";
}

}  // namespace
