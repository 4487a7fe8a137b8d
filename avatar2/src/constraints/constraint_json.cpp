/*
 * Parses solver JSON with a located error text and reads typed values through JSON pointers. The
 * readers share findJson and report no errors: a missing or unsuitable value turns into a
 * fallback, zero or empty result. Wrong types therefore have to be caught by validateAgainstSchema
 * before reading.
 */
#include "constraints/constraint_json.h"

#include <rapidjson/error/en.h>
#include <rapidjson/pointer.h>

#include "core/json_nesting.h"
#include "behavior/json/json_schema.h"
#include "constraints/format.h"

namespace constraints {
namespace {

using Pointer = rapidjson::GenericPointer<JsonValue, JsonAllocator>;

struct TextPosition {
  std::size_t line = 0;
  std::size_t col = 0;
};

TextPosition locate(const char* text, std::size_t length, std::size_t offset) {
  TextPosition position;
  if (offset >= length) return position;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] != '\n') continue;
    ++position.line;
    position.col = offset - i;
  }
  return position;
}

}  // namespace

bool parseConstraintSolverJson(const char* text, std::size_t length, JsonDocument& document, std::string& error) {
  static constexpr unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
  std::size_t skipped = 0;
  while (skipped < 3 && skipped < length && static_cast<unsigned char>(text[skipped]) == kByteOrderMark[skipped])
    ++skipped;
  // Too deep a text is refused as a parse stopped at its first bracket past the limit.
  std::size_t offset = 0;
  // Stays in force when the nesting check refuses the text, as no parse then runs to supply a
  // code.
  rapidjson::ParseErrorCode code = rapidjson::kParseErrorTermination;
  // Checked before parsing because RapidJSON's default parser recurses for each nested level, so
  // very deep text could exhaust the stack.
  if (const auto deep = avatar::behavior::findTooDeepNesting({text + skipped, length - skipped})) {
    offset = *deep;
  } else {
    document.Parse(text + skipped, length - skipped);
    if (!document.HasParseError()) return true;
    offset = document.GetErrorOffset();
    code = document.GetParseError();
  }
  // The error offset counts from behind the byte-order mark, while locate walks the full text, so
  // skipped is added back.
  const TextPosition position = locate(text, length, offset + skipped);
  error = fmt::format("Failed to parse constraint solver json, error at line {} col {}: {}", position.line,
                      position.col, rapidjson::GetParseError_En(code));
  return false;
}

bool validateAgainstSchema(const SchemaDocument& schema, const JsonValue& value, std::string& error) {
  return avatar::behavior::validateJson(schema, value, "Constraint solver schema violation", error);
}

const JsonValue* findJson(const JsonValue& value, std::string_view pointer) {
  // Numeric tokens index arrays, and a path that leads nowhere gives null.
  return Pointer(pointer.data(), pointer.size()).Get(value);
}

float readFloat(const JsonValue& value, std::string_view pointer, float fallback) {
  const JsonValue* found = findJson(value, pointer);
  if (found == nullptr || !found->IsNumber()) return fallback;
  return static_cast<float>(found->GetDouble());
}

glm::vec3 readVector3(const JsonValue& value, std::string_view pointer, const glm::vec3& fallback) {
  const JsonValue* found = findJson(value, pointer);
  if (found == nullptr) return fallback;
  // The fallback is not used per component: {"X": 1} gives (1, 0, 0) whatever the fallback holds.
  return {readFloat(*found, "/X", 0.0f), readFloat(*found, "/Y", 0.0f), readFloat(*found, "/Z", 0.0f)};
}

glm::quat readQuaternion(const JsonValue& value, std::string_view pointer, const glm::quat& fallback) {
  const JsonValue* found = findJson(value, pointer);
  if (found == nullptr) return fallback;
  const float w = readFloat(*found, "/W", 0.0f);
  return glm::quat(w, readFloat(*found, "/X", 0.0f), readFloat(*found, "/Y", 0.0f), readFloat(*found, "/Z", 0.0f));
}

int readInt(const JsonValue& value, std::string_view pointer, int fallback) {
  const JsonValue* found = findJson(value, pointer);
  if (found == nullptr || !found->IsNumber()) return fallback;
  if (found->IsInt()) return found->GetInt();
  // Fractions are cut towards zero, so 2.9 gives 2.
  return static_cast<int>(found->IsInt64() ? found->GetInt64() : static_cast<std::int64_t>(found->GetDouble()));
}

bool readFlag(const JsonValue& value, std::string_view pointer) {
  const JsonValue* found = findJson(value, pointer);
  // Any present value other than true counts as false, even the number 1. readTrue differs only
  // for a missing member.
  return found == nullptr || found->IsTrue();
}

bool readTrue(const JsonValue& value, std::string_view pointer) {
  const JsonValue* found = findJson(value, pointer);
  return found != nullptr && found->IsTrue();
}

std::string_view readString(const JsonValue& value, std::string_view pointer) {
  const JsonValue* found = findJson(value, pointer);
  if (found == nullptr || !found->IsString()) return {};
  // The view points into the JSON value's storage, so the document has to outlive it.
  return {found->GetString(), found->GetStringLength()};
}

}  // namespace constraints
