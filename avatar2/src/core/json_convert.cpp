/*
 * Maps jansson's value types to the flags of JsonConvert and reads single values without coercion.
 * A reader returns false and leaves its output untouched when the value is null or of another
 * type; the caller can then pass the same value to reportFieldError, which works out the cause.
 */
#include "core/json_convert.h"

#include <jansson.h>

#include "core/profiling/source_log.h"

namespace {

constexpr const char* kSource = "Libraries/core/src/JsonConvert";

}  // namespace

JsonConvert::Type JsonConvert::typeOf(const json_t* value) {
  if (value == nullptr) return Unknown;
  switch (json_typeof(value)) {
    case JSON_OBJECT:
      return Object;
    case JSON_ARRAY:
      return Array;
    // jansson has separate types for true and false; both count as Boolean here, as integers and
    // reals both count as Number.
    case JSON_TRUE:
    case JSON_FALSE:
      return Boolean;
    case JSON_STRING:
      return String;
    case JSON_INTEGER:
    case JSON_REAL:
      return Number;
    case JSON_NULL:
      return Null;
  }
  return Unknown;
}

const char* JsonConvert::typeName(std::uint32_t flag) {
  switch (flag) {
    case Object:
      return "object";
    case Array:
      return "array";
    case Boolean:
      return "boolean";
    case String:
      return "string";
    case Number:
      return "number";
    case Null:
      return "null";
    default:
      return "unknown";
  }
}

bool JsonConvert::readBool(const json_t* value, bool& out) {
  if (!json_is_boolean(value)) return false;
  out = json_is_true(value);
  return true;
}

bool JsonConvert::readFloat(const json_t* value, float& out) {
  if (!json_is_number(value)) return false;
  // Integers are accepted as well as reals. The narrowing to float can round: 16777217 becomes
  // 16777216.
  out = static_cast<float>(json_number_value(value));
  return true;
}

bool JsonConvert::readString(const json_t* value, std::string& out) {
  if (!json_is_string(value)) return false;
  // Passing the length keeps zero characters inside the string, which a plain C string copy would
  // cut off.
  out.assign(json_string_value(value), json_string_length(value));
  return true;
}

// The null test comes first because typeOf would report a missing field as Unknown. The expected
// value must be one flag: a combination such as 8 + 16 = 24 equals no result of typeOf and would
// be printed as "unknown".
void JsonConvert::reportFieldError(const json_t* value, const char* field, const char* type, std::uint32_t expected) {
  if (value == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to parse field '%s' in type %s. Field is missing", field, type);
  } else if (typeOf(value) != expected) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to parse field '%s' in type %s. Expected %s got %s", field,
               type, typeName(expected), typeName(typeOf(value)));
  } else {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to parse field '%s' in type %s", field, type);
  }
}
