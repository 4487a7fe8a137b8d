#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "behavior/graph_def/connections.h"

namespace avatar::behavior {
struct NodeTypeMembers;
struct NodeTypeProperty;
}  // namespace avatar::behavior

namespace avatar::behavior::intermediate {

class IGraphDef;

// The parsed value of one node property.
class PropertyData : public GraphElement {
 public:
  PropertyData(const NodeTypeProperty& property, GraphElement* owner)
      : GraphElement(owner, GraphElementType::Property), descriptor(&property) {}
  virtual ~PropertyData() = default;
  virtual bool isArray() const = 0;
  virtual bool isObject() const = 0;

  const NodeTypeProperty* descriptor;
};

// A typed value, or one element of a typed array.
class PrimitivePropertyData : public PropertyData {
 public:
  PrimitivePropertyData(const NodeTypeProperty& property, GraphElement* owner);
  bool isArray() const override { return false; }
  bool isObject() const override { return false; }
  // Stores a new value and tells the callback.
  void setValue(std::shared_ptr<void> newValue);
  // The graph a "subGraphDef" property references (null when none or another type).
  IGraphDef* referencedGraph() const;

  std::shared_ptr<void> value;
  std::function<void(const PrimitivePropertyData&)> valueChangedCallback;
};

class PrimitiveArrayPropertyData : public PropertyData {
 public:
  PrimitiveArrayPropertyData(const NodeTypeProperty& property, GraphElement* owner)
      : PropertyData(property, owner), elements(arena->resource()) {}
  bool isArray() const override { return true; }
  bool isObject() const override { return false; }
  virtual PrimitivePropertyData* addElement();

  OwnedList<PrimitivePropertyData> elements;
};

// A compound value: its own members and ports.
class ObjectPropertyData : public PropertyData {
 public:
  ObjectPropertyData(const NodeTypeProperty& property, GraphElement* owner);
  bool isArray() const override { return false; }
  bool isObject() const override { return true; }

  OwnedList<PropertyData> members;
  OwnedList<InputConnection> inputs;
  OwnedList<OutputConnection> outputs;
};

class ObjectArrayPropertyData : public PropertyData {
 public:
  ObjectArrayPropertyData(const NodeTypeProperty& property, GraphElement* owner);
  bool isArray() const override { return true; }
  bool isObject() const override { return true; }
  ObjectPropertyData* addElement();

  OwnedList<ObjectPropertyData> elements;
  std::int32_t keyMemberIndex = 0;  // the member whose string names an element in link paths
};

Owned<PropertyData> createPropertyData(const NodeTypeProperty& property, GraphElement* parent);

// One connection per port of the members, as a node or compound property has them.
void createConnections(const NodeTypeMembers& members, GraphElement* parent,
                       OwnedList<InputConnection>& inputs, OwnedList<OutputConnection>& outputs);

}  // namespace avatar::behavior::intermediate
