/*
 * Reads a JSON list of named events into a sorted name-to-type map and wraps it in an item. The
 * schema check comes first, so the loop can read both strings of an entry without testing for
 * them.
 */
#include "assets/event_definitions_parser.h"

#include "assets/validated_json.h"

namespace asset {
namespace {

constexpr const char* kSource = "EventDefinitionsItem";
constexpr std::string_view kEventDefinitionSchema =
    R"({"type":"object","properties":{"events":{"type":"array","items":{"type":"object",)"
    R"("properties":{"name":{"type":"string"},"type":{"type":"string"}},"required":["name","type"]}}}})";

}  // namespace

std::shared_ptr<EventDefinitionsItem> parseEventDefinitions(const std::uint8_t* data, std::size_t size,
                                                            std::string_view, std::uint32_t assetId) {
  const auto document =
      readValidatedJson(data, size, kEventDefinitionSchema, kSource,
                        "Failed to parse event defintion schema, validation error code: %d at offset: %d");
  if (document == nullptr) return nullptr;
  const auto events = document->FindMember("events");
  // The schema requires "name" and "type" of an entry but not "events" itself.
  if (events == document->MemberEnd()) return nullptr;
  EventDefinitionsItem::Definitions definitions;
  // try_emplace leaves an existing key alone: for "jump" as "int" and then "jump" as "float",
  // "int" stays.
  for (const auto& event : events->value.GetArray())
    definitions.try_emplace(event["name"].GetString(), event["type"].GetString());
  if (definitions.empty()) return nullptr;
  return std::make_shared<EventDefinitionsItem>(assetId, std::move(definitions));
}

}  // namespace asset
