/*
 * Builds the tree that holds the parsed values of a node's properties. createPropertyData picks
 * one of four classes by whether the property is compound and whether it is an array; the
 * constructor of a compound value calls it again for its members, so a nested value is complete at
 * once, while arrays start empty and grow through addElement. Objects and their lists live in the
 * arena of the parent element, so that arena has to outlive them.
 */
#include "behavior/graph_def/property_data.h"

#include <string>

#include "behavior/data_type.h"
#include "behavior/node_type.h"
#include "behavior/value_types.h"

namespace avatar::behavior::intermediate {

PrimitivePropertyData::PrimitivePropertyData(const NodeTypeProperty& property, GraphElement* owner)
    : PropertyData(property, owner) {
  const DataType* type = property.type;
  if (type == nullptr) return;
  if (type == dataTypeOf<AnimClipIndex>) {
    value = std::make_shared<std::string>();  // the clip's name until indices are assigned
  } else if (type == dataTypeOf<SubGraphDefIndex>) {
    value = std::make_shared<IGraphDef*>(nullptr);  // the referenced graph
  } else if (type->makeShared) {
    value = type->makeShared(property.defaultValue.get());
  }
}

// The new value is in place before the callback runs, so the callback can read it from the object
// it is given. The constructor writes value directly and so calls nothing back.
void PrimitivePropertyData::setValue(std::shared_ptr<void> newValue) {
  value = std::move(newValue);
  if (valueChangedCallback) valueChangedCallback(*this);
}

IGraphDef* PrimitivePropertyData::referencedGraph() const {
  // value is untyped, so the descriptor's type has to be checked before the cast: for an
  // AnimClipIndex property the same pointer leads to a std::string.
  if (descriptor->type != dataTypeOf<SubGraphDefIndex> || !value) return nullptr;
  return *static_cast<IGraphDef* const*>(value.get());
}

PrimitivePropertyData* PrimitiveArrayPropertyData::addElement() {
  elements.push_back(arena->make<PrimitivePropertyData>(*descriptor, this));
  return elements.back().get();
}

ObjectPropertyData::ObjectPropertyData(const NodeTypeProperty& property, GraphElement* owner)
    : PropertyData(property, owner), members(arena->resource()), inputs(arena->resource()), outputs(arena->resource()) {
  // Reserving first matters in an arena: storage that a growing list leaves behind is not given
  // back before the arena goes.
  members.reserve(property.properties.size());
  for (const NodeTypeProperty& member : property.properties) members.push_back(createPropertyData(member, this));
  createConnections(property, this, inputs, outputs);
}

ObjectArrayPropertyData::ObjectArrayPropertyData(const NodeTypeProperty& property, GraphElement* owner)
    : PropertyData(property, owner), elements(arena->resource()) {
  // Without a key position the key member stays the first one, index 0.
  if (property.array.keyPosition == -1) return;
  for (const NodeTypeProperty& member : property.properties) {
    if (member.memberOffset + member.valueSize >= property.array.keyPosition) break;
    ++keyMemberIndex;
  }
}

ObjectPropertyData* ObjectArrayPropertyData::addElement() {
  elements.push_back(arena->make<ObjectPropertyData>(*descriptor, this));
  return elements.back().get();
}

Owned<PropertyData> createPropertyData(const NodeTypeProperty& property, GraphElement* parent) {
  ModelArena& arena = *parent->arena;
  const bool array = property.array.isArray();
  if (!property.isCompound()) {
    if (array) return arena.make<PrimitiveArrayPropertyData>(property, parent);
    return arena.make<PrimitivePropertyData>(property, parent);
  }
  if (array) return arena.make<ObjectArrayPropertyData>(property, parent);
  return arena.make<ObjectPropertyData>(property, parent);
}

void createConnections(const NodeTypeMembers& members, GraphElement* parent,
                       OwnedList<InputConnection>& inputs, OwnedList<OutputConnection>& outputs) {
  ModelArena& arena = *parent->arena;
  // Counted from the present size, because the ports are appended to whatever the lists already
  // hold.
  inputs.reserve(inputs.size() + members.inputs.size());
  outputs.reserve(outputs.size() + members.outputs.size());
  for (const NodeTypeInput& input : members.inputs)
    inputs.push_back(arena.make<InputConnection>(parent, input.name, input.type, &input.deprecatedNames,
                                                       input.array.isArray(), input.keyed.isKeyed()));
  for (const NodeTypeOutput& output : members.outputs)
    outputs.push_back(arena.make<OutputConnection>(parent, output.name, output.type, &output.deprecatedNames,
                                                         output.array.isArray(), false));
}

}  // namespace avatar::behavior::intermediate
