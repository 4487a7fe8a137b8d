/*
 * Builds the editable property tree of a node from its type's descriptors, with values at the
 * leaves and connections on compound objects. createPropertyData picks the class for each
 * descriptor, and the object constructor calls it again for its members, so nesting follows the
 * type. Arrays grow through addElement.
 */
#include "behavior/graph_def/PropertyData.h"

#include <string>

#include "behavior/DataType.h"
#include "behavior/NodeType.h"
#include "behavior/ValueTypes.h"

namespace avatar::behavior::intermediate {

PrimitivePropertyData::PrimitivePropertyData(const NodeTypeProperty& property, GraphElement* owner)
    : PropertyData(property, owner) {
  const DataType* type = property.type;
  // Without a type the value stays null, as it does for a type that has no makeShared.
  if (type == nullptr) return;
  if (type == dataTypeOf<AnimClipIndex>) {
    value = std::make_shared<std::string>();  // the clip's name until indices are assigned
  } else if (type == dataTypeOf<SubGraphDefIndex>) {
    value = std::make_shared<IGraphDef*>(nullptr);  // the referenced graph
  } else if (type->makeShared) {
    value = type->makeShared(property.defaultValue.get());
  }
}

void PrimitivePropertyData::setValue(std::shared_ptr<void> newValue) {
  // The value is stored before the callback runs, because the callback may read it back through
  // this property.
  value = std::move(newValue);
  if (valueChangedCallback) valueChangedCallback(*this);
}

IGraphDef* PrimitivePropertyData::referencedGraph() const {
  // The value is untyped, so the cast relies on the descriptor's type and on setValue being given
  // an IGraphDef pointer for such properties.
  if (descriptor->type != dataTypeOf<SubGraphDefIndex> || !value) return nullptr;
  return *static_cast<IGraphDef* const*>(value.get());
}

PrimitivePropertyData* PrimitiveArrayPropertyData::addElement() {
  // The element shares the array's descriptor and is constructed directly: createPropertyData
  // would see an array descriptor and make another array. The returned pointer survives later
  // growth, since each element has its own allocation.
  elements.push_back(std::make_unique<PrimitivePropertyData>(*descriptor, this));
  return elements.back().get();
}

ObjectPropertyData::ObjectPropertyData(const NodeTypeProperty& property, GraphElement* owner)
    : PropertyData(property, owner) {
  members.reserve(property.properties.size());
  // Members keep the descriptor's order, and each has this object as its parent.
  for (const NodeTypeProperty& member : property.properties) members.push_back(createPropertyData(member, this));
  createConnections(property, this, inputs, outputs);
}

ObjectArrayPropertyData::ObjectArrayPropertyData(const NodeTypeProperty& property, GraphElement* owner)
    : PropertyData(property, owner) {
  // Without a key position, keyMemberIndex keeps its initial value.
  if (property.array.keyPosition == -1) return;
  for (const NodeTypeProperty& member : property.properties) {
    if (member.memberOffset + member.valueSize >= property.array.keyPosition) break;
    ++keyMemberIndex;
  }
}

ObjectPropertyData* ObjectArrayPropertyData::addElement() {
  elements.push_back(std::make_unique<ObjectPropertyData>(*descriptor, this));
  return elements.back().get();
}

// Compound and array are independent choices, giving four classes: a compound array, for example,
// becomes an ObjectArrayPropertyData.
std::unique_ptr<PropertyData> createPropertyData(const NodeTypeProperty& property, GraphElement* parent) {
  const bool array = property.array.isArray();
  if (!property.isCompound()) {
    if (array) return std::make_unique<PrimitiveArrayPropertyData>(property, parent);
    return std::make_unique<PrimitivePropertyData>(property, parent);
  }
  if (array) return std::make_unique<ObjectArrayPropertyData>(property, parent);
  return std::make_unique<ObjectPropertyData>(property, parent);
}

void createConnections(const NodeTypeMembers& members, GraphElement* parent,
                       std::vector<std::unique_ptr<InputConnection>>& inputs,
                       std::vector<std::unique_ptr<OutputConnection>>& outputs) {
  // Connections are appended, so the reservation counts those already there: 2 present and 3
  // declared reserve 5.
  inputs.reserve(inputs.size() + members.inputs.size());
  outputs.reserve(outputs.size() + members.outputs.size());
  for (const NodeTypeInput& input : members.inputs)
    inputs.push_back(std::make_unique<InputConnection>(parent, input.name, input.type, &input.deprecatedNames,
                                                       input.array.isArray(), input.keyed.isKeyed()));
  // Outputs are never keyed, hence the fixed false.
  for (const NodeTypeOutput& output : members.outputs)
    outputs.push_back(std::make_unique<OutputConnection>(parent, output.name, output.type, &output.deprecatedNames,
                                                         output.array.isArray(), false));
}

}  // namespace avatar::behavior::intermediate
