/*
 * Reaches a node object's links and properties by index, name or key, using the member tables of
 * its type rather than its C++ class. A view pairs a block of memory with a table: plain members
 * are found by byte offset, array and keyed ones through callbacks the table supplies. Callers
 * usually turn a name into an index, then ask for a link, value or size with it. A compound
 * property yields another view over its own memory and table, which is how the link walks reach
 * nested ports. Lookups that miss give an empty view, -1, 0 or false.
 */
#include "behavior/node_ref.h"

#include <cstdlib>

#include "behavior/data_type.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "Libraries/behavior/src/Node";

// Ports are tried in table order, the current name of each before its deprecated ones. With port 0
// named "a" (deprecated "c") and port 1 named "b", looking up "b" returns 1, while "c" logs a
// warning and returns 0.
template <typename Port>
std::int32_t findPort(const std::vector<Port>& ports, std::string_view name, const NodeType& type,
                      const char* kind) {
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const Port& port = ports[i];
    if (port.name == name) return static_cast<std::int32_t>(i);
    if (port.deprecatedNames.contains(std::string(name))) {
      KYX_LOG_AS(logger::Level::Warn, kSource,
                   "Found %s using deprecated name \"%.*s\" on node type \"%s\", use name \"%s\" instead.", kind,
                   static_cast<int>(name.size()), name.data(), type.name.c_str(), port.name.c_str());
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

template <typename Container>
bool inRange(const Container& ports, std::int32_t index) {
  // The sign is tested before the cast, since -1 as a size_t would be a huge number. A failed name
  // lookup can therefore be passed on as an index.
  return index >= 0 && static_cast<std::size_t>(index) < ports.size();
}

// The link record of a port: the member, or an array element (with the messages for a
// missing or a needless array index).
template <typename Link, typename Port>
NodeLinkView<Link, Port> portLink(const NodeRef& node, const Port& port, std::int32_t index,
                                  std::int32_t arrayIndex, const char* kind) {
  if (!port.array.isArray()) {
    if (arrayIndex != NodeRef::kNoIndex) {
      KYX_LOG_AS(logger::Level::Warn, kSource,
                   "A link array index for link %s %d was specified even though the link is not of array-type. "
                   "The array index will be ignored",
                   kind, index);
    }
    // A needless array index only costs a warning here; property() and propertyGroup() answer the
    // same mistake with an empty result.
    return {node.at<Link>(port.memberOffset), &port};
  }
  if (arrayIndex == NodeRef::kNoIndex) {
    KYX_LOG_AS(logger::Level::Warn, kSource, "No link array index for link %s %d was specified, defaulting to 0",
                 kind, index);
    arrayIndex = 0;
  }
  // The count is asked of the node on each call because arrays can be resized. With 3 elements,
  // indices 0 to 2 pass and 3 gives an empty view; a defaulted 0 on an empty array fails here too.
  if (arrayIndex < 0 || arrayIndex >= port.array.count(port.array, node)) return {};
  return {static_cast<Link*>(port.array.element(port.array, node, arrayIndex)), &port};
}

}  // namespace

// The node's type must already be set, as it is dereferenced at once. It serves twice: as the
// member table and as the type named in log messages.
NodeRef::NodeRef(NodeInstance& node) : NodeRef(reinterpret_cast<std::byte*>(&node), node.nodeType()->instanceSize,
                                               *node.nodeType(), *node.nodeType()) {}

NodeRef::NodeRef(std::byte* data, std::int32_t size, const NodeTypeMembers& members, const NodeType& nodeType)
    : data_(data), size_(size), members_(&members), nodeType_(&nodeType) {
  // A view of unknown size, or of no memory, is a broken contract.
  if (size == -1 || (data == nullptr && size != 0)) std::abort();
}

std::int32_t NodeRef::inputCount() const { return static_cast<std::int32_t>(members_->inputs.size()); }
std::int32_t NodeRef::outputCount() const { return static_cast<std::int32_t>(members_->outputs.size()); }
std::int32_t NodeRef::propertyCount() const { return static_cast<std::int32_t>(members_->properties.size()); }

std::int32_t NodeRef::findInput(std::string_view name) const {
  return findPort(members_->inputs, name, *nodeType_, "input");
}
std::int32_t NodeRef::findOutput(std::string_view name) const {
  return findPort(members_->outputs, name, *nodeType_, "output");
}
std::int32_t NodeRef::findProperty(std::string_view name) const {
  return findPort(members_->properties, name, *nodeType_, "property");
}

bool NodeRef::isInputArray(std::int32_t index) const {
  return inRange(members_->inputs, index) && members_->inputs[index].array.isArray();
}
bool NodeRef::isOutputArray(std::int32_t index) const {
  return inRange(members_->outputs, index) && members_->outputs[index].array.isArray();
}

InputLinkView NodeRef::inputLink(std::int32_t index, std::int32_t arrayIndex) const {
  if (!inRange(members_->inputs, index)) return {};
  return portLink<NodeInputLink>(*this, members_->inputs[index], index, arrayIndex, "input");
}

OutputLinkView NodeRef::outputLink(std::int32_t index, std::int32_t arrayIndex) const {
  if (!inRange(members_->outputs, index)) return {};
  return portLink<NodeOutputLink>(*this, members_->outputs[index], index, arrayIndex, "output");
}

// An empty view covers every miss alike: a bad index, an empty key, an input that is not keyed, or
// a key without an element.
InputLinkView NodeRef::inputLinkByKey(std::int32_t index, std::string_view key) const {
  if (!inRange(members_->inputs, index) || key.empty()) return {};
  const NodeTypeInput& input = members_->inputs[index];
  if (!input.keyed.isKeyed()) return {};
  NodeInputLink* link = input.keyed.elementForKey(input.keyed, *this, key);
  if (link == nullptr) return {};
  return {link, &input};
}

std::int32_t NodeRef::inputArraySize(std::int32_t index) const {
  if (!isInputArray(index)) return 0;
  const PortArrayAccess& access = members_->inputs[index].array;
  return access.count(access, *this);
}

std::int32_t NodeRef::outputArraySize(std::int32_t index) const {
  if (!isOutputArray(index)) return 0;
  const PortArrayAccess& access = members_->outputs[index].array;
  return access.count(access, *this);
}

// The result points into the node's own memory, so writing through it changes the node, and
// resizing the array may leave it dangling.
PropertyValue NodeRef::property(std::int32_t index, std::int32_t arrayIndex) const {
  if (!inRange(members_->properties, index)) return {};
  const NodeTypeProperty& property = members_->properties[index];
  // A compound property has no single value to hand out; propertyGroup() opens it instead.
  if (property.isCompound()) return {};
  if (!property.array.isArray()) {
    if (arrayIndex != kNoIndex) return {};
    return {data_ + property.memberOffset, property.type->size, property.type};
  }
  if (arrayIndex < 0 || arrayIndex >= property.array.count(property.array, *this)) return {};
  return {property.array.element(property.array, *this, arrayIndex), property.type->size, property.type};
}

// The property itself is the member table of the group, so offsets inside count from value, not
// from the node's start. The node type is passed on unchanged, so warnings from inside a group
// still name the owning node's type.
NodeRef NodeRef::nested(const NodeTypeProperty& property, std::byte* value) const {
  if (value == nullptr) return {};
  return NodeRef(value, property.valueSize, property, *nodeType_);
}

// Accepts exactly the compound properties that property() turns away, with the same array index
// rules, so for any one index at most one of the two gives a result.
NodeRef NodeRef::propertyGroup(std::int32_t index, std::int32_t arrayIndex) const {
  if (!inRange(members_->properties, index)) return {};
  const NodeTypeProperty& property = members_->properties[index];
  if (!property.isCompound()) return {};
  if (!property.array.isArray()) {
    if (arrayIndex != kNoIndex) return {};
    return nested(property, data_ + property.memberOffset);
  }
  if (arrayIndex < 0 || arrayIndex >= property.array.count(property.array, *this)) return {};
  return nested(property, static_cast<std::byte*>(property.array.element(property.array, *this, arrayIndex)));
}

std::int32_t NodeRef::propertyByKey(std::int32_t index, std::string_view key) const {
  if (!inRange(members_->properties, index)) return -1;
  const NodeTypeProperty& property = members_->properties[index];
  if (property.indexForKey == nullptr) return -1;
  return property.indexForKey(property, *this, key);
}

std::int32_t NodeRef::propertyArraySize(std::int32_t index) const {
  if (!inRange(members_->properties, index)) return 0;
  const PortArrayAccess& access = members_->properties[index].array;
  return access.isArray() ? access.count(access, *this) : 0;
}

// Reads without an array index, and gives empty text whenever property() has no value to show, as
// for a compound property.
std::string NodeRef::propertyValueText(std::int32_t index) const {
  const PropertyValue value = property(index);
  if (!value) return {};
  return value.type->toString(value.data);
}

namespace {

// The answer tells whether the port is an array, not whether its size changed. Links and values
// fetched earlier may point at old storage after a resize.
bool resizeArray(const PortArrayAccess& access, const NodeRef& node, std::int32_t count) {
  if (!access.isArray()) return false;
  access.resize(access, node, count);
  return true;
}

}  // namespace

bool NodeRef::resizeInputArray(std::int32_t index, std::int32_t count) const {
  return inRange(members_->inputs, index) && resizeArray(members_->inputs[index].array, *this, count);
}
bool NodeRef::resizeOutputArray(std::int32_t index, std::int32_t count) const {
  return inRange(members_->outputs, index) && resizeArray(members_->outputs[index].array, *this, count);
}
bool NodeRef::resizePropertyArray(std::int32_t index, std::int32_t count) const {
  return inRange(members_->properties, index) && resizeArray(members_->properties[index].array, *this, count);
}

// Visits the links of this view first, then those inside compound properties, depth first. The
// callback gets links whether or not they are connected.
void NodeRef::forEachInputLink(const std::function<void(const InputLinkView&)>& visit) const {
  for (const NodeTypeInput& input : members_->inputs) {
    // Keyed is tested before array, so an input that offers both kinds of access is walked once,
    // by key.
    if (input.keyed.isKeyed()) {
      input.keyed.visitAll(input.keyed, *this, [&](NodeInputLink& link) { visit({&link, &input}); });
    } else if (input.array.isArray()) {
      const std::int32_t count = input.array.count(input.array, *this);
      for (std::int32_t i = 0; i < count; ++i)
        if (auto* link = static_cast<NodeInputLink*>(input.array.element(input.array, *this, i))) visit({link, &input});
    } else {
      visit({at<NodeInputLink>(input.memberOffset), &input});
    }
  }
  for (std::int32_t i = 0; i < propertyCount(); ++i) {
    const NodeTypeProperty& property = members_->properties[i];
    if (!property.isCompound()) continue;
    if (!property.array.isArray()) {
      // The recursion runs on the group's own table, so it ends at groups without compound
      // properties. An empty view is skipped.
      if (NodeRef group = propertyGroup(i)) group.forEachInputLink(visit);
      continue;
    }
    // Each element is a group of its own: 2 elements whose table has 3 plain inputs give 6 visits.
    // The count is read once, so the callback must not resize the array.
    const std::int32_t count = property.array.count(property.array, *this);
    for (std::int32_t e = 0; e < count; ++e)
      if (NodeRef group = propertyGroup(i, e)) group.forEachInputLink(visit);
  }
}

// Same order as the input walk, but without a keyed case, because outputs are only plain or array
// members.
void NodeRef::forEachOutputLink(const std::function<void(const OutputLinkView&)>& visit) const {
  for (const NodeTypeOutput& output : members_->outputs) {
    if (output.array.isArray()) {
      const std::int32_t count = output.array.count(output.array, *this);
      for (std::int32_t i = 0; i < count; ++i)
        if (auto* link = static_cast<NodeOutputLink*>(output.array.element(output.array, *this, i)))
          visit({link, &output});
    } else {
      visit({at<NodeOutputLink>(output.memberOffset), &output});
    }
  }
  for (std::int32_t i = 0; i < propertyCount(); ++i) {
    const NodeTypeProperty& property = members_->properties[i];
    if (!property.isCompound()) continue;
    if (!property.array.isArray()) {
      if (NodeRef group = propertyGroup(i)) group.forEachOutputLink(visit);
      continue;
    }
    const std::int32_t count = property.array.count(property.array, *this);
    for (std::int32_t e = 0; e < count; ++e)
      if (NodeRef group = propertyGroup(i, e)) group.forEachOutputLink(visit);
  }
}

}  // namespace avatar::behavior
