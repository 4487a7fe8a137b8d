#pragma once

#include <cstdint>
#include <string>

struct json_t;

// Field readers with uniform messages, shared by the readers of JSON documents that
// convert objects field by field.
struct JsonConvert {
  // The type flags of JSON values.
  enum Type : std::uint32_t {
    Object = 1,
    Array = 2,
    Boolean = 4,
    String = 8,
    Number = 16,
    Null = 32,
    Unknown = 64,
  };

  static Type typeOf(const json_t* value);
  // "unknown" for a value that is no single flag.
  static const char* typeName(std::uint32_t flag);
  static bool readBool(const json_t* value, bool& out);
  static bool readFloat(const json_t* value, float& out);
  static bool readString(const json_t* value, std::string& out);
  // A field of an object of the named type failed: missing (value null), of the wrong
  // type, or with content that did not convert.
  static void reportFieldError(const json_t* value, const char* field, const char* typeName, std::uint32_t expected);
};
