#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "behavior/graph_def/link_location.h"

// The text form of a link end: an object expression (a node name, optionally "." and a
// member path of property names with optional "[key]"s), optionally followed by ":"
// and a port name with an optional "[key]".
namespace avatar::behavior {

// The parts as views of the text; the outputs a text has no part for are left as they are.
bool splitElementKey(std::string_view text, std::string_view& name, std::string_view& key);
bool splitLinkName(std::string_view text, std::string_view& objectPart, std::string_view& memberName,
                   std::string_view& key);
// The full parse into a location with the given direction (0 input, 1 output).
bool parseLinkExpression(std::string_view text, std::int32_t direction, intermediate::LinkLocation& location);
// Object part and member name of a text without element keys.
bool parseLinkString(std::string_view text, std::string& objectPart, std::string& memberName);

}  // namespace avatar::behavior
