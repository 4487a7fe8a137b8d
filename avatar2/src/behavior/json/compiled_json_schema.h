#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json_document.h"

namespace avatar::behavior {

// A JSON schema turned into flat tables, for the keywords the built-in schemas use:
// "type" (one name or a list), "enum" of strings, "properties", "required", "items"
// (one schema for every element), "anyOf" and "$ref" to a named schema. A schema with
// any other keyword does not compile; such a schema accepts no document, so every
// text takes the validator of the JSON library instead.
class CompiledJsonSchema {
 public:
  // Another schema text a "$ref" may name.
  struct Named {
    std::string_view name;
    std::string_view text;
  };

  CompiledJsonSchema(std::string_view root, const std::vector<Named>& references);

  bool compiled() const { return compiled_; }

  // The JSON value kinds a "type" keyword tests, as bits.
  enum Kind : std::uint8_t {
    kNull = 1,
    kBoolean = 2,
    kInteger = 4,
    kNumber = 8,
    kString = 16,
    kArray = 32,
    kObject = 64,
    kAny = 127,
  };

  struct Property {
    std::string_view name;
    std::int32_t schema;
    std::uint32_t requiredBit;  // 0 when not required
  };

  struct Schema {
    std::uint8_t kinds = kAny;
    std::uint32_t required = 0;  // the bits of the required properties
    std::int32_t items = -1;
    std::uint32_t enumBegin = 0, enumCount = 0;
    std::uint32_t propertyBegin = 0, propertyCount = 0;  // sorted by length, then bytes
    std::uint32_t anyOfBegin = 0, anyOfCount = 0;
    bool hasEnum = false;
  };

  const Schema& schema(std::int32_t index) const { return schemas_[static_cast<std::size_t>(index)]; }
  // The schema a member of that name must match under the schema, or -1 for none; the
  // member's required bit (0 when not required).
  std::int32_t property(const Schema& schema, std::string_view name, std::uint32_t& requiredBit) const;
  bool inEnum(const Schema& schema, std::string_view text) const;
  std::int32_t alternative(const Schema& schema, std::uint32_t i) const { return anyOf_[schema.anyOfBegin + i]; }

 private:
  // The index of the value's schema; -1, marking the whole as not compiled, when it
  // uses what the tables cannot hold.
  std::int32_t compile(const JsonValue& value, const std::vector<Named>& references, int depth);
  std::int32_t refuse();

  std::vector<Schema> schemas_;
  std::vector<Property> properties_;
  std::vector<std::string_view> enums_;
  std::vector<std::int32_t> anyOf_;
  std::deque<std::string> texts_;  // the names the tables point into
  std::vector<std::pair<std::string_view, std::int32_t>> namedSchemas_;
  bool compiled_ = true;
};

// Parses the text into the document while checking it against the compiled schema, in
// one pass: true only when the text is well-formed JSON that conforms and nests no
// deeper than kMaxJsonNesting (always false for a schema that did not compile).
// Otherwise the document holds no usable value. The text is parsed in place in a copy
// kept in storage, which the document's strings point into: it must outlive them.
bool parseValidJson(const CompiledJsonSchema& schema, std::string_view text, JsonDocument& document,
                    std::string& storage);

}  // namespace avatar::behavior
