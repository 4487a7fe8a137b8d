/*
 * Checks the behavior JSON schema from three sides: the built-in schema texts, the verdict on
 * sample documents, and the wording of the violation report. The tests share the validate helper,
 * which parses a text and runs it against the schema from getBehaviorSchema. The last test also
 * looks up schema documents by name and releases the shared schema, after which validation has to
 * work again.
 */
#include "behavior/JsonSchema.h"

#include <string>

#include <gtest/gtest.h>

#include "behavior/JsonSchemaTexts.h"
#include "behaviours.h"

namespace {

using namespace avatar::behavior;

struct Case {
  const char* document;
  bool conforms;
};

// A parse error is recorded as a test failure but does not stop the helper, so the samples must be
// well-formed JSON even where they break the schema.
bool validate(const char* text, std::string& report) {
  JsonDocument document;
  document.Parse(text);
  EXPECT_FALSE(document.HasParseError()) << text;
  return validateBehaviorJson(getBehaviorSchema(), document, report);
}

TEST(JsonSchemaTest, TheBuiltInTextsAreCompact) {
  // The exact lengths pin the texts: one added space or line break changes a count and fails the
  // test.
  EXPECT_EQ(json_schema_texts::kNode.size(), 109u);
  EXPECT_EQ(json_schema_texts::kNodeStateMachine.size(), 138u);
  EXPECT_EQ(json_schema_texts::kGraphs.size(), 1329u);
  for (std::string_view text : {json_schema_texts::kNode, json_schema_texts::kNodeStateMachine, json_schema_texts::kGraphs}) {
    JsonDocument document;
    document.Parse(text.data(), text.size());
    EXPECT_FALSE(document.HasParseError());
  }
}

TEST(JsonSchemaTest, DocumentsConformOrGetAReport) {
  for (const Case& each : {
           Case{R"({})", true},
           Case{R"({"graphs": [], "metadata": {"a": 1}})", true},
           Case{R"({"graphs": [{"type": "animGraph", "name": "x"}]})", true},
           Case{R"({"graphs": [{"type": "blend"}]})", false},
           Case{R"({"graphs": [{"type": "stateMachine", "transitions": [{"from": "a", "to": "b"}]}]})", false},
           Case{R"({"graphs": [{"type": "stateMachine", "transitions": [{"from": "a", "to": "b", "event": "e"}]}]})",
                true},
           Case{R"({"graphs": [{"nodes": [{"type": "floatSource"}]}]})", false},
           Case{R"({"graphs": [{"nodes": [{"type": "graphOutput"}, {"type": "animStateMachine"}]}]})", true},
           Case{R"({"graphs": [{"nodes": [{"type": "floatSource", "name": "s"}]}]})", true},
           Case{R"({"graphs": [{"links": [["a:out", 3]]}]})", false},
           Case{R"({"graphs": [{"links": [["a:out"]]}]})", true},
           Case{R"({"graphs": [{"inputs": [{"name": "in"}]}]})", false},
       }) {
    std::string report;
    EXPECT_EQ(validate(each.document, report), each.conforms) << each.document;
    // The report must be empty exactly when the document conforms, which is why each case starts
    // with a fresh string.
    EXPECT_EQ(report.empty(), each.conforms) << each.document;
  }
}

TEST(JsonSchemaTest, TheReportNamesTheKeywordAndBothLocations) {
  std::string report;
  // The first graph, {}, conforms and the second does not, so the report has to point at index 1.
  ASSERT_FALSE(validate(R"({"graphs": [{}, {"type": "blend"}]})", report));
  EXPECT_EQ(report,
            "\nSchema violation:\n{\n    \"anyOf\": {\n        \"instanceRef\": \"#/graphs/1\",\n"
            "        \"schemaRef\": \"#/properties/graphs/items\"\n    }\n}\n");

  BehaviorSystemSchemaProvider provider;
  LogCapture log;
  // "node.schema" has 11 characters; a length of 10 cuts it to "node.schem", and the lookup must
  // still give the same document.
  EXPECT_EQ(provider.GetRemoteDocument("node.schema", 11), provider.GetRemoteDocument("node.schema", 10));
  EXPECT_NE(provider.GetRemoteDocument("other.schema", 12), nullptr);
  EXPECT_TRUE(behavior_system_test::logged(log, "Not a valid uri for schema definition"));

  // The second release finds nothing left to free and must do no harm; the next validation then
  // has to build the schema anew.
  releaseBehaviorSchema();
  releaseBehaviorSchema();
  EXPECT_FALSE(validate(R"({"graphs": [{"type": "blend"}]})", report)) << "built again after a release";
}

}  // namespace
