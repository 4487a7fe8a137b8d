#pragma once

#include <jansson.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/dyno/blob.h"
#include "core/dyno/ids.h"

namespace dyno {

// Statuses of reading one field. Bit 7 set fails the structure; any other non-zero
// status is a warning.
enum FieldStatus : std::uint8_t {
  kFieldRead = 0,
  kMissingName = 1,        // array form: no "name"; skipped
  kNameNotString = 2,      // array form: "name" is not a string; skipped
  kMissingType = 4,        // explicit form: no "type" string; skipped
  kUnknownType = 8,        // explicit form: "type" names no type; skipped
  kNameAsLiteral = 16,     // a known name that is no type: read as a character literal
  kUnsupportedValue = 0x90,
  kMissingOffset = 0xA0,
  kBeyond16Bits = 0xC0,    // a count, extent or offset above 65535, or a negative one
};

constexpr bool isFatal(std::uint8_t status) { return (status & 0x80) != 0; }
constexpr bool isSkipped(std::uint8_t status) {
  return status == kMissingName || status == kNameNotString || status == kMissingType ||
         status == kUnknownType;
}

struct FieldParseResult {
  std::uint16_t extent = 0;
  std::uint16_t alignment = 0;
  std::uint16_t elementSize = 0;
  std::uint16_t count = 0;
  std::optional<std::uint16_t> explicitOffset;
  std::uint8_t status = kFieldRead;
};

// A field added while its structure is read.
struct PendingField {
  NameId nameId = kNoId;
  FieldKey fieldKey = kNoId;
  TypeID fieldType = TypeID::None;
  std::uint16_t count = 1;
  std::uint16_t extent = 0;
  std::optional<Blob> defaultValue;
};

}  // namespace dyno

namespace dyno::json {

// The answer of a field that carries only its status.
inline FieldParseResult fieldStatus(std::uint8_t status) {
  FieldParseResult result;
  result.status = status;
  return result;
}

// A field given as an object with "type" and optional "default" and "size".
FieldParseResult readExplicitField(const json_t* object, NameId name, const char* printedName,
                                   std::optional<std::uint16_t> offset,
                                   std::vector<PendingField>& fields);
// A member of the object form, typed by the kind of its value.
FieldParseResult readMemberField(const json_t* value, NameId name, const char* printedName,
                                 std::vector<PendingField>& fields);

}  // namespace dyno::json
