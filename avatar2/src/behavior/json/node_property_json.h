#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "behavior/json/json_parser.h"
#include "behavior/graph_def/connections.h"
#include "behavior/graph_def/property_data.h"

// Node property values and array-port sizes read from a node's JSON object.
namespace avatar::behavior {

// Fills the properties from the object's members (by name, else by a deprecated name);
// true when every property present was read. Messages name the node.
bool readProperties(JsonParser& parser, const intermediate::BehaviorDef& behavior, const JsonValue& object,
                    const intermediate::OwnedList<intermediate::PropertyData>& properties, std::string_view nodeName);
// Gives each array port the element count of the member "<port>Size", when that is a
// whole number from 0 to the port limit; a larger one is refused with an error.
void expandArrayPorts(JsonParser& parser, const JsonValue& object,
                      const intermediate::OwnedList<intermediate::InputConnection>& ports);
void expandArrayPorts(JsonParser& parser, const JsonValue& object,
                      const intermediate::OwnedList<intermediate::OutputConnection>& ports);

}  // namespace avatar::behavior
