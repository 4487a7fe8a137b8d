/*
 * Turns a connection of the model into a readable location by climbing its parent pointers until
 * it reaches a node or a graph input or output. On the way it notes the array index or key, the
 * port name and the compound properties passed. Both constructors share this walk, which ends by
 * building the text from the finished fields.
 */
#include "behavior/graph_def/link_location.h"

#include <algorithm>

#include "core/profiling/source_log.h"
#include "behavior/node_type.h"
#include "behavior/graph_def/graph_defs.h"

namespace avatar::behavior::intermediate {
namespace {

constexpr const char* kSource = "LinkLocation";

// Finds the element by address, since array elements made on demand all carry the port's name.
template <typename Connection>
std::int32_t positionIn(const Connection& parent, const GraphElement* element) {
  for (std::size_t i = 0; i < parent.elements.size(); ++i)
    if (parent.elements[i].get() == element) return static_cast<std::int32_t>(i);
  return -1;
}

// Walks from a connection up to its node, filling the location.
template <typename Connection>
void locate(const Connection& connection, LinkLocation& location) {
  // Provisional: for an array or keyed element, the parent port's name replaces it below.
  location.memberName = connection.name;
  // Stays one step behind element, so that a parent port can tell which of its elements the walk
  // came from.
  const GraphElement* child = &connection;
  for (const GraphElement* element = connection.parent; element != nullptr;) {
    switch (element->elementType) {
      // nodeName stays empty here, and link resolution takes an empty nodeName to mean the graph's
      // own inputs and outputs.
      case GraphElementType::GraphInput:
      case GraphElementType::GraphOutput:
        element = nullptr;
        break;
      case GraphElementType::Node:
        location.nodeName = static_cast<const NodeDef*>(element)->name;
        element = nullptr;
        break;
      case GraphElementType::InputConnection:
      case GraphElementType::OutputConnection: {
        // The cast relies on an element having the same connection kind as its port, as addElement
        // ensures.
        const auto& parentPort = *static_cast<const Connection*>(element);
        if (parentPort.isArray) {
          location.arrayIndex = positionIn(parentPort, child);
          if (location.arrayIndex == -1) {
            KYX_LOG_AS(logger::Level::Critical, kSource, "Connection %s has invalid parent when creating LinkLocation",
                         static_cast<const Connection*>(child)->name.c_str());
          }
          location.memberName = parentPort.name;
        } else if (parentPort.isMap) {
          location.key = static_cast<const Connection*>(child)->name;
          location.memberName = parentPort.name;
        } else {
          KYX_LOG_AS(logger::Level::Critical, kSource, "Unknown parent connection type");
        }
        child = element;
        element = element->parent;
        break;
      }
      case GraphElementType::Property: {
        const auto& property = *static_cast<const PropertyData*>(element);
        if (!property.isObject()) {
          KYX_LOG_AS(logger::Level::Critical, kSource,
                       "LinkLocation can only be created from object properties, but %s is not",
                       property.descriptor->name.c_str());
        }
        // Stays empty for a property outside a compound array. For an array element it becomes the
        // position, and the walk then continues above the array, so that one path step stands for
        // both: the third element gives its name with "2".
        std::string index;
        const GraphElement* next = element->parent;
        if (next != nullptr && next->elementType == GraphElementType::Property) {
          const auto& owner = *static_cast<const PropertyData*>(next);
          if (owner.isObject() && owner.isArray()) {
            const auto& array = static_cast<const ObjectArrayPropertyData&>(owner);
            for (std::size_t i = 0; i < array.elements.size(); ++i)
              if (array.elements[i].get() == element) index = std::to_string(i);
            next = next->parent;
          }
        }
        location.path.emplace_back(property.descriptor->name, std::move(index));
        child = element;
        element = next;
        break;
      }
      default:
        KYX_LOG_AS(logger::Level::Critical, kSource, "Unexpected element type, cannot create link location");
        element = nullptr;
        break;
    }
  }
  // Steps were gathered from the innermost property outwards, while the text reads from the node
  // inwards. The text has to be built last, from the reordered path.
  std::reverse(location.path.begin(), location.path.end());
  location.text = location.toString();
}

}  // namespace

LinkLocation::LinkLocation(const InputConnection& connection, std::int32_t linkDirection) : direction(linkDirection) {
  locate(connection, *this);
}

LinkLocation::LinkLocation(const OutputConnection& connection, std::int32_t linkDirection) : direction(linkDirection) {
  locate(connection, *this);
}

// For node "blend", path step "layers" with index "1", port "weight" and arrayIndex 2 the result
// is "blend.layers[1]:weight[2]". A graph input "speed" gives ":speed". An array index, 0
// included, takes precedence over a key.
std::string LinkLocation::toString() const {
  std::string result = nodeName;
  for (const auto& [name, index] : path) {
    result += "." + name;
    if (!index.empty()) result += "[" + index + "]";
  }
  result += ":" + memberName;
  if (arrayIndex >= 0) {
    result += "[" + std::to_string(arrayIndex) + "]";
  } else if (!key.empty()) {
    result += "[" + key + "]";
  }
  return result;
}

}  // namespace avatar::behavior::intermediate
