/*
 * Checks the JSON layer under the constraints: parsing with its error text, readers that fall back
 * to defaults, and the building, compiling and applying of schemas. The tests need no solver or
 * bodies; each fills its own document and reads the results back from that document or from the
 * error string.
 */
#include <gtest/gtest.h>

#include <string>

#include "constraints/constraint_json.h"
#include "constraints/schema_builders.h"

namespace {

using namespace constraints;

const char* kParseError = "Failed to parse constraint solver json, error at line ";

TEST(ConstraintJsonTest, ParseErrorsCarryLineColumnAndDescription) {
  struct Case {
    std::string text;
    std::string expected;  // what follows "error at line "
  } cases[] = {
      {"", "0 col 0: The document is empty."},
      {"[1,\n2,\nx]", "2 col 1: Invalid value."},
      {"{\"a\":\n}", "1 col 1: Invalid value."},
      {"{\"a\" 1}", "0 col 0: Missing a colon after a name of object member."},
      {"{} {}", "0 col 0: The document root must not be followed by other values."},
      {"{\"a\": 1", "0 col 0: Missing a comma or '}' after an object member."},
      {"\xEF\xBB\xBF[1,\n,]", "1 col 1: Invalid value."},
  };
  for (const Case& c : cases) {
    JsonDocument document;
    // The old text shows that a failure replaces the string instead of appending to it.
    std::string error = "old text";
    EXPECT_FALSE(parseConstraintSolverJson(c.text.data(), c.text.size(), document, error)) << c.text;
    EXPECT_EQ(error, kParseError + c.expected) << c.text;
  }
}

TEST(ConstraintJsonTest, ByteOrderMarkIsSkipped) {
  // The last hex escape ends at the brace because a brace is no hex digit; a digit or a letter
  // from a to f placed there would be read as part of the escape.
  const std::string text = "\xEF\xBB\xBF{\"A\": 3}";
  JsonDocument document;
  std::string error;
  ASSERT_TRUE(parseConstraintSolverJson(text.data(), text.size(), document, error));
  EXPECT_EQ(readFloat(document, "/A", 0.0f), 3.0f);
}

TEST(ConstraintJsonTest, ReadersFillDefaults) {
  const std::string text = R"({"I": 3, "D": 2.5, "V": {"Y": 2}, "Q": {"X": 1, "Y": 0, "Z": 0}, "F": false})";
  JsonDocument document;
  std::string error;
  ASSERT_TRUE(parseConstraintSolverJson(text.data(), text.size(), document, error));
  EXPECT_EQ(readFloat(document, "/I", 0.0f), 3.0f);
  EXPECT_EQ(readFloat(document, "/D", 0.0f), 2.5f);
  EXPECT_EQ(readFloat(document, "/Missing", 7.0f), 7.0f);
  // The default stands in for a missing object, not for missing members: {"Y": 2} gives (0, 2, 0)
  // in spite of the default of nines, while an absent vector gives (9, 9, 9). In the same way a
  // quaternion without W reads w as 0, not as the identity's 1.
  EXPECT_EQ(readVector3(document, "/V", glm::vec3(9.0f)), glm::vec3(0.0f, 2.0f, 0.0f));
  EXPECT_EQ(readVector3(document, "/Missing", glm::vec3(9.0f)), glm::vec3(9.0f));
  const glm::quat partial = readQuaternion(document, "/Q", glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(partial.w, 0.0f);
  EXPECT_EQ(partial.x, 1.0f);
  EXPECT_EQ(readQuaternion(document, "/Missing", glm::quat(1.0f, 0.0f, 0.0f, 0.0f)).w, 1.0f);
  EXPECT_FALSE(readFlag(document, "/F"));
  // An absent flag counts as true.
  EXPECT_TRUE(readFlag(document, "/Missing"));
}

TEST(ConstraintJsonTest, SetRequiredAppendsBehindExistingNames) {
  JsonDocument document;
  document.SetObject();
  setRequired(document, document, "/required", {"A"});
  // The second call must extend the array made by the first, which gives A, B, C and puts "C" at
  // index 2.
  setRequired(document, document, "/required", {"B", "C"});
  ASSERT_TRUE(document["required"].IsArray());
  ASSERT_EQ(document["required"].Size(), 3u);
  EXPECT_STREQ(document["required"][2].GetString(), "C");
}

TEST(ConstraintJsonTest, SchemaViolationReportIsFramed) {
  JsonDocument schemaDocument;
  makeConstraintTypeSchema(schemaDocument);
  addVector3Property(schemaDocument, schemaDocument, "/properties/Where");
  const auto schema = compileSchema(schemaDocument);

  const std::string good = R"({"Type": "Aim", "Where": {"X": 1}})";
  const std::string bad = R"({"Type": "Aim", "Where": {"X": "left"}})";
  const std::string untyped = R"({"Where": {}})";
  JsonDocument document;
  std::string error = "kept";
  ASSERT_TRUE(parseConstraintSolverJson(good.data(), good.size(), document, error));
  EXPECT_TRUE(validateAgainstSchema(*schema, document, error));
  // Successful parsing and validation leave the error string untouched.
  EXPECT_EQ(error, "kept");
  // The order matters: the check for "required" after the loop reads the error left by the last
  // text, the one without a Type.
  for (const std::string& text : {bad, untyped}) {
    ASSERT_TRUE(parseConstraintSolverJson(text.data(), text.size(), document, error));
    EXPECT_FALSE(validateAgainstSchema(*schema, document, error));
    EXPECT_TRUE(error.starts_with("\nConstraint solver schema violation:\n{\n    \"")) << error;
    EXPECT_TRUE(error.ends_with("}\n")) << error;
  }
  EXPECT_NE(error.find("required"), std::string::npos) << error;
}

}  // namespace
