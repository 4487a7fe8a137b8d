/*
 * Collects the problems met while reading a behaviour document and offers the member lookups and
 * type checks that report them. A failed required lookup or type check formats a printf-style
 * message, stores it in the parser's list, logs it and clears the caller's flag, so reading can go
 * on and gather further problems. Such messages end with a shortened picture of the object
 * concerned, built by summarizeJsonObject.
 */
#include "behavior/json/json_parser.h"

#include <cstdarg>
#include <cstdio>
#include <limits>

#define FMT_HEADER_ONLY
#include <fmt/format.h>

#include "behavior/same_text.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "Libraries/behavior/src/JsonParser";
constexpr std::size_t kMessageSize = 512;
constexpr double kFloatMax = static_cast<double>(std::numeric_limits<float>::max());

std::string formatMessage(const char* format, va_list arguments) {
  char buffer[kMessageSize];
  const int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
  return written < 0 ? std::string() : std::string(buffer);
}

// Must not be given an object or array: whatever no earlier branch takes is read as an unsigned
// 64-bit number. Only quotes and backslashes are escaped, so a control character in a string comes
// out raw.
void writeScalar(const JsonValue& value, std::string& out) {
  if (value.IsString()) {
    out += '"';
    for (char c : std::string_view(value.GetString(), value.GetStringLength())) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  } else if (value.IsBool()) {
    out += value.GetBool() ? "true" : "false";
  } else if (value.IsNull()) {
    out += "null";
  } else if (value.IsDouble()) {
    const double number = value.GetDouble();
    // Rounding to float shows what a float property would hold: 0.1 prints as 0.10000000149011612.
    // The range test comes first because converting a double beyond the float range is undefined;
    // 1e300 is printed as the double it is.
    out += std::abs(number) <= kFloatMax ? fmt::format("{}", static_cast<double>(static_cast<float>(number)))
                                          : fmt::format("{}", number);
  } else if (value.IsInt64()) {
    out += fmt::format("{}", value.GetInt64());
  } else {
    out += fmt::format("{}", value.GetUint64());
  }
}

}  // namespace

void JsonParser::addError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  errors_.push_back(formatMessage(format, arguments));
  va_end(arguments);
  // The stored text goes through "%s", so a percent sign taken from the document is not read as a
  // format again.
  KYX_LOG_AS(logger::Level::Critical, kSource, "%s", errors_.back().c_str());
}

void JsonParser::addWarning(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  warnings_.push_back(formatMessage(format, arguments));
  va_end(arguments);
  KYX_LOG_AS(logger::Level::Warn, kSource, "%s", warnings_.back().c_str());
}

const JsonValue* JsonParser::findMember(const JsonValue& object, std::string_view name) {
  // A value that is not an object has no members to walk, so it counts as not found.
  if (!object.IsObject()) return nullptr;
  for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member)
    if (sameText({member->name.GetString(), member->name.GetStringLength()}, name)) return &member->value;
  return nullptr;
}

const JsonValue* JsonParser::getRequiredMember(const JsonValue& object, std::string_view name, bool& ok) {
  if (const JsonValue* value = findMember(object, name)) return value;
  addError("Failed to find member '%.*s' on object:\n%s", static_cast<int>(name.size()), name.data(),
           summarizeJsonObject(object).c_str());
  ok = false;
  return nullptr;
}

// ok is cleared on a mismatch and otherwise left alone, so one flag can gather the outcome of
// several checks. A type name other than the four compared here matches nothing and ends in the
// error.
bool JsonParser::checkMemberType(const JsonValue& object, const JsonValue& value, std::string_view name,
                                 std::string_view type, bool* ok) {
  const bool matches = (type == "array" && value.IsArray()) || (type == "object" && value.IsObject()) ||
                       (type == "string" && value.IsString()) || (type == "number" && value.IsNumber());
  if (matches) return true;
  addError("Member '%.*s' type must be '%.*s', type is: '%s' on object:\n%s", static_cast<int>(name.size()),
           name.data(), static_cast<int>(type.size()), type.data(), jsonTypeName(value),
           summarizeJsonObject(object).c_str());
  if (ok != nullptr) *ok = false;
  return false;
}

const char* jsonTypeName(const JsonValue& value) {
  switch (value.GetType()) {
    case rapidjson::kNullType:
      return "null";
    case rapidjson::kFalseType:
      return "false";
    case rapidjson::kTrueType:
      return "true";
    case rapidjson::kObjectType:
      return "object";
    case rapidjson::kArrayType:
      return "array";
    case rapidjson::kStringType:
      return "string";
    case rapidjson::kNumberType:
      return "number";
  }
  return "unknown";
}

std::string summarizeJsonObject(const JsonValue& object) {
  if (!object.IsObject() || object.MemberCount() == 0) return "{}";
  std::string out = "{";
  bool first = true;
  for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
    // The comma is written ahead of each member after the first: a = 1 and b = [2] give the lines
    // "a": 1, and "b": [ ... ].
    out += first ? "\n    " : ",\n    ";
    first = false;
    writeScalar(member->name, out);
    out += ": ";
    if (member->value.IsObject()) {
      out += "{ ... }";
    } else if (member->value.IsArray()) {
      out += "[ ... ]";
    } else {
      writeScalar(member->value, out);
    }
  }
  out += "\n}";
  return out;
}

}  // namespace avatar::behavior
