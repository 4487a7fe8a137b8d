/*
 * Finds the connection that a parsed link location names. Both resolve methods first check the
 * direction, then let lookUpPort search the graph boundary, a compound array element or the node's
 * own ports. Only a port found on the node itself goes on to array index handling and, for inputs,
 * to keys. With createMissing set, absent elements are made at that last stage; otherwise the
 * result is null.
 */
#include <charconv>

#include "behavior/data_type.h"
#include "core/profiling/source_log.h"
#include "behavior/node_type.h"
#include "behavior/port_limits.h"
#include "behavior/graph_def/graph_defs.h"

namespace avatar::behavior::intermediate {
namespace {

constexpr const char* kSource = "DataflowGraphDef";

// Empty text counts as no number, and so does "-1" or "1a"; compoundElement then compares such
// text with the elements' keys.
bool allDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The type test has to come before the casts, because the value is stored untyped. Null means that
// the member is not a single string or has no value set.
const std::string* stringValue(const PropertyData& member) {
  if (member.isArray() || member.isObject() || member.descriptor->type != dataTypeOf<std::string>) return nullptr;
  const auto& primitive = static_cast<const PrimitivePropertyData&>(member);
  return primitive.value ? static_cast<const std::string*>(primitive.value.get()) : nullptr;
}

// The element of the node's compound array that the path's first deciding step selects.
ObjectPropertyData* compoundElement(const NodeDef& node, const LinkLocation& location) {
  // Steps that match no compound array of the node are passed over. The first one that does match
  // settles the result, even when that result is null.
  for (const auto& [name, index] : location.path) {
    for (const auto& property : node.properties) {
      if (property->descriptor->name != name || !property->isArray() || !property->isObject()) continue;
      auto& array = static_cast<ObjectArrayPropertyData&>(*property);
      // Digits select by position, even if some element has the same digits as its key. With three
      // elements "2" gives the last and "3" gives null.
      if (allDigits(index)) {
        std::int32_t position = -1;
        const auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), position);
        // Digits too large for 32 bits make from_chars report an error, which has to be tested
        // before position is used.
        if (error != std::errc() || position >= static_cast<std::int32_t>(array.elements.size())) return nullptr;
        return array.elements[static_cast<std::size_t>(position)].get();
      }
      for (const auto& element : array.elements) {
        // An element with too few members to hold the key is skipped rather than indexed past its
        // end.
        if (array.keyMemberIndex >= static_cast<std::int32_t>(element->members.size())) continue;
        const std::string* key = stringValue(*element->members[static_cast<std::size_t>(array.keyMemberIndex)]);
        if (key != nullptr && *key == index) return element.get();
      }
      return nullptr;
    }
  }
  return nullptr;
}

template <typename Connection>
Connection* byName(const OwnedList<Connection>& ports, const std::string& name, bool deprecated) {
  // Each port is tested by name and then by deprecated names before the next is looked at, so list
  // order decides between several matches.
  for (const auto& port : ports) {
    if (port->name == name) return port.get();
    if (deprecated && port->deprecatedNames != nullptr && port->deprecatedNames->contains(name)) return port.get();
  }
  return nullptr;
}

// Lets a location omit the port name when there is exactly one candidate; none or several give
// null.
template <typename Connection>
Connection* only(const OwnedList<Connection>& ports) {
  return ports.size() == 1 ? ports.front().get() : nullptr;
}

// The array element at the index, grown on demand up to the port limit.
template <typename Connection>
Connection* arrayElement(Connection& port, std::int32_t index, bool createMissing, const LinkLocation& location) {
  // The index must not be negative; both callers turn a missing one into 0 first. With 2 elements
  // and index 4, createMissing adds elements 2, 3 and 4 and the last is returned.
  if (index >= static_cast<std::int32_t>(port.elements.size())) {
    if (!createMissing) {
      KYX_LOG_AS(logger::Level::Warn, kSource, "The link array index %d for link '%s' is out-of-bounds", index,
                   location.memberName.c_str());
      return nullptr;
    }
    // Checked before growing, so a refused index adds no elements.
    if (index >= kMaxPortArraySize) {
      KYX_LOG_AS(logger::Level::Critical, kSource,
                   "The link array index %d for link '%s' exceeds the limit of %d elements", index,
                   location.text.c_str(), kMaxPortArraySize);
      return nullptr;
    }
    while (static_cast<std::int32_t>(port.elements.size()) <= index) port.addElement(port.name, port.dataType);
  }
  return port.elements[static_cast<std::size_t>(index)].get();
}

// The port a location names, and whether it is the node's own port, to which an array
// index or key still applies; a graph boundary's port or a compound element's is final.
template <typename Connection>
struct PortLookup {
  Connection* port = nullptr;
  bool onNode = false;
};

// Serves both directions: portsOf picks the inputs or the outputs of a node or compound element,
// and boundary is the graph's list on the opposite side, because a graph output is where an inner
// link ends.
template <typename Connection, typename Boundary, typename PortsOf>
PortLookup<Connection> lookUpPort(const DataflowGraphDef& graph, const Boundary& boundary, PortsOf portsOf,
                                  const LinkLocation& location) {
  // On the boundary the name must match exactly; an empty port name does not fall back to a sole
  // entry.
  if (location.nodeName.empty()) {
    for (const auto& end : boundary)
      if (end->connection->name == location.memberName) return {end->connection.get(), false};
    return {};
  }
  NodeDef* node = graph.findNode(location.nodeName);
  if (node == nullptr) return {};
  if (!location.path.empty()) {
    ObjectPropertyData* element = compoundElement(*node, location);
    if (element == nullptr) return {};
    if (location.memberName.empty()) return {only(portsOf(*element)), false};
    // Deprecated names are accepted only for the node's own ports, not for those of a compound
    // element.
    return {byName(portsOf(*element), location.memberName, false), false};
  }
  Connection* port =
      location.memberName.empty() ? only(portsOf(*node)) : byName(portsOf(*node), location.memberName, true);
  // onNode is true only with a port, so callers that return early on false also cover the null
  // case and can dereference port afterwards.
  return {port, port != nullptr};
}

template <typename Connection>
void warnNeedlessIndex(const Connection&, const LinkLocation& location) {
  if (location.arrayIndex >= 0) {
    KYX_LOG_AS(logger::Level::Warn, kSource,
                 "A link array index for link '%s' was specified even though the link is not of array-type. The array "
                 "index will be ignored",
                 location.memberName.c_str());
  }
}

}  // namespace

// A location whose direction was never set is refused just like one for an output.
InputConnection* DataflowGraphDef::resolveInputLink(const LinkLocation& location, bool createMissing) {
  if (location.direction != LinkLocation::kInput) return nullptr;
  const auto [port, onNode] =
      lookUpPort<InputConnection>(*this, graphOutputs, [](auto& owner) -> auto& { return owner.inputs; }, location);
  if (!onNode) return port;
  if (port->isArray) {
    std::int32_t index = location.arrayIndex;
    if (index < 0) {
      KYX_LOG_AS(logger::Level::Warn, kSource, "No link array index for link '%s' was specified, defaulting to 0",
                   location.memberName.c_str());
      index = 0;
    }
    return arrayElement(*port, index, createMissing, location);
  }
  warnNeedlessIndex(*port, location);
  // Without a key the link ends at the port itself.
  if (location.key.empty()) return port;
  for (const auto& element : port->keyedElements)
    if (element->name == location.key) return element.get();
  if (!createMissing) return nullptr;
  // The new element takes the key as its name, which is what the search above compares and what
  // LinkLocation reads back as the key.
  port->keyedElements.push_back(
      arena->make<InputConnection>(port, location.key, port->dataType, port->deprecatedNames, false, false));
  return port->keyedElements.back().get();
}

OutputConnection* DataflowGraphDef::resolveOutputLink(const LinkLocation& location, bool createMissing) {
  if (location.direction != LinkLocation::kOutput) return nullptr;
  const auto [port, onNode] =
      lookUpPort<OutputConnection>(*this, graphInputs, [](auto& owner) -> auto& { return owner.outputs; }, location);
  if (!onNode) return port;
  // As for inputs, a missing index means element 0, here without a log entry.
  if (port->isArray) return arrayElement(*port, location.arrayIndex < 0 ? 0 : location.arrayIndex, createMissing, location);
  warnNeedlessIndex(*port, location);
  return port;
}

}  // namespace avatar::behavior::intermediate
