/*
 * Defines the schema texts that json_schema.cpp compiles, as raw string literals. kGraphs refers
 * to the other two by the names node.schema and nodeStateMachine.schema, so a change to either of
 * them also changes what the graphs schema accepts. The header's extern declarations have to come
 * first, since a namespace-scope const would otherwise be local to this file.
 */
#include "behavior/json/json_schema_texts.h"

namespace avatar::behavior::json_schema_texts {

const std::string_view kNode = R"({"type":"object","properties":{"type":{"type":"string"},"name":{"type":"string"}},"required":["type","name"]})";

const std::string_view kNodeStateMachine = R"({"type":"object","required":["type"],"properties":{"type":{"type":"string","enum":["animStateMachine"]},"stateMachine":{"type":"string"}}})";

const std::string_view kGraphs = R"({"type":"object","properties":{"graphs":{"type":"array","items":{"anyOf":[{"type":"object","properties":{"type":{"type":"string","enum":["animGraph","dataflow"]},"inputs":{"type":"array","items":{"type":"object","properties":{"name":{"type":"string"},"type":{"type":"string"}},"required":["name","type"]}},"outputs":{"type":"array","items":{"type":"object","properties":{"name":{"type":"string"},"type":{"type":"string"}},"required":["name","type"]}},"nodes":{"type":"array","items":{"anyOf":[{"$ref":"node.schema"},{"type":"object","required":["type"],"properties":{"type":{"type":"string","enum":["graphOutput"]},"node_ref":{"type":"string"}}},{"$ref":"nodeStateMachine.schema"}]}},"links":{"type":"array","items":{"type":"array","items":{"type":"string"}}}}},{"type":"object","required":["type"],"properties":{"type":{"type":"string","enum":["animStateMachine","stateMachine"]},"name":{"type":"string"},"startingState":{"type":"string"},"states":{"type":"array","items":{"type":"object","properties":{"name":{"type":"string"},"node_ref":{"type":"string"},"node":{"$ref":"node.schema"}},"required":["name"]}},"transitions":{"type":"array","items":{"type":"object","properties":{"from":{"type":"string"},"to":{"type":"string"},"event":{"type":"string"},"blendTimeSec":{"type":"number"}},"required":["from","to","event"]}}}}]}}}})";

}  // namespace avatar::behavior::json_schema_texts
