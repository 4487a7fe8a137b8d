#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_document.h"

namespace avatar::behavior {

namespace intermediate {
class BehaviorDef;
class DataflowGraphDef;
struct NodeDef;
}  // namespace intermediate

// The state of one reading of a behaviour document: the problems it raised, in order,
// and the nodes whose properties are still to be read.
class JsonParser {
 public:
  struct PendingNode {
    const JsonValue* object = nullptr;
    intermediate::NodeDef* node = nullptr;
    std::string_view name;
  };

  // printf-style; a message is cut to 511 characters. Each is logged too.
  [[gnu::format(printf, 2, 3)]] void addError(const char* format, ...);
  [[gnu::format(printf, 2, 3)]] void addWarning(const char* format, ...);

  // The first member of that name, or null.
  static const JsonValue* findMember(const JsonValue& object, std::string_view name);
  // The member, or null after an error; ok is cleared then.
  const JsonValue* getRequiredMember(const JsonValue& object, std::string_view name, bool& ok);
  // Whether value is of the JSON type named ("array", "object", "string", "number");
  // an error otherwise, clearing ok when given.
  bool checkMemberType(const JsonValue& object, const JsonValue& value, std::string_view name, std::string_view type,
                       bool* ok = nullptr);

  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<std::string>& warnings() const { return warnings_; }

 private:
  friend std::unique_ptr<intermediate::BehaviorDef> parseBehaviorJson(JsonParser& parser, const char* text,
                                                                       std::size_t length);
  friend class BehaviorJsonReader;

  std::vector<PendingNode> pendingNodes_;
  std::vector<std::string> errors_;
  std::vector<std::string> warnings_;
};

// The JSON type's name in messages: "null", "false", "true", "object", "array", "string", "number".
const char* jsonTypeName(const JsonValue& value);
// An object as messages show it: indented members, nested objects and arrays elided.
std::string summarizeJsonObject(const JsonValue& object);

// The parsed model of a behaviour text, or null for text that is not JSON or holds no
// usable "graphs" array. A model comes back even after errors: any error means the
// caller must discard it.
std::unique_ptr<intermediate::BehaviorDef> parseBehaviorJson(JsonParser& parser, const char* text, std::size_t length);

}  // namespace avatar::behavior
