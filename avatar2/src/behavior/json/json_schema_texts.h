#pragma once

#include <string_view>

// The built-in schemas of behaviour documents, as compact JSON.
namespace avatar::behavior::json_schema_texts {

// A node object: "type" and "name" strings. Referenced as "node.schema".
extern const std::string_view kNode;
// A node standing for a legacy state machine. Referenced as "nodeStateMachine.schema".
extern const std::string_view kNodeStateMachine;
// The document root: "graphs", each a dataflow graph or a state machine.
extern const std::string_view kGraphs;

}  // namespace avatar::behavior::json_schema_texts
