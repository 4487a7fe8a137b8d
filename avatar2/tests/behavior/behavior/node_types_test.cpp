/*
 * Checks the node type descriptors, the registry that finds them, and the NodeRef view that
 * reaches into a live node through them. The types looked up are the ones test_nodes.cpp
 * registers, and results are compared with the node's own members, often by address. Log lines are
 * checked next to the results, because an old name or a mismatched array index still succeeds but
 * leaves a warning.
 */
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "behavior/data_type.h"
#include "behavior/node_ref.h"
#include "behavior/node_type_registry.h"
#include "behavior_fixture.h"
#include "log_capture.h"
#include "test_nodes.h"

namespace {

using namespace avatar::behavior;
using behavior_test::PropertiesNode;

class NodeTypesTest : public behavior_test::BehaviorTest {};

TEST_F(NodeTypesTest, DescriptorsStartEmptyAndMovedInputsKeepTheirOffsets) {
  // Minus one stands for no offset, since 0 is a real one: Limits::low sits at offset 0 of its
  // struct.
  const NodeTypeInput fresh;
  EXPECT_EQ(fresh.type, nullptr);
  EXPECT_EQ(fresh.memberOffset, -1);
  EXPECT_FALSE(fresh.array.isArray());
  EXPECT_EQ(fresh.array.keyPosition, -1);
  EXPECT_FALSE(fresh.keyed.isKeyed());

  NodeTypeInput source("speed", dataTypeOf<float>, 24);
  source.deprecatedNames = {"rate"};
  NodeTypeInput moved(std::move(source));
  EXPECT_EQ(moved.name, "speed");
  EXPECT_TRUE(moved.deprecatedNames.contains("rate"));
  // The move empties the name and the set of old names, while the type pointer and the offset are
  // plain values that are only copied, so the source still reads 24.
  EXPECT_TRUE(source.name.empty());             // NOLINT: the moved-from state is the point
  EXPECT_TRUE(source.deprecatedNames.empty());  // NOLINT
  EXPECT_EQ(source.type, dataTypeOf<float>);    // NOLINT
  EXPECT_EQ(source.memberOffset, 24);           // NOLINT

  NodeType type;
  type.stateSize = 8;
  type.stateOffsetMember = 12;
  type.instanceSize = 64;
  NodeTypeMembers members;
  members.name = "x";
  // Assigning members replaces the whole members part: the state size goes from 8 back to 0 and
  // the state offset from 12 back to -1. The instance size lies outside that part and stays 64.
  // Registration code therefore has to set state fields after this assignment, not before.
  type = std::move(members);
  EXPECT_EQ(type.name, "x");
  EXPECT_EQ(type.stateSize, 0);
  EXPECT_EQ(type.stateOffsetMember, -1);
  EXPECT_EQ(type.instanceSize, 64);
  EXPECT_EQ(type.afterPropertiesParsed, nullptr);
}

TEST_F(NodeTypesTest, TypesAreFoundByNameDeprecatedNameAndClass) {
  const NodeType* type = findNodeType("withProperties");
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(findNodeTypeOf<PropertiesNode>(), type);
  EXPECT_EQ(findNodeType("noSuchNode"), nullptr);
  LogCapture log;
  EXPECT_EQ(findNodeType("oldProperties"), type);
  EXPECT_TRUE(logged(log, "Node type found using deprecated name \"oldProperties\", use name \"withProperties\" instead"));
}

TEST_F(NodeTypesTest, ASecondRegistrationOfANameKeepsTheFirst) {
  struct OtherNode : NodeInstance {};
  NodeType type;
  NodeTypeMembers members;
  members.name = "floatSource";
  type = std::move(members);
  type.instanceSize = sizeof(OtherNode);
  type.create = []() -> NodeInstance* { return new OtherNode(); };
  type.destroy = [](NodeInstance* node) { delete node; };
  const NodeType* first = findNodeType("floatSource");
  // The name is taken, so the call returns the existing descriptor and does not map the new class
  // either. The new descriptor has no outputs, so the one output found below shows that the first
  // was not overwritten.
  EXPECT_EQ(registerNodeType(type, typeid(OtherNode)), first);
  EXPECT_EQ(findNodeTypeOf<OtherNode>(), nullptr);
  EXPECT_EQ(first->outputs.size(), 1u);
}

TEST_F(NodeTypesTest, PropertyDefaultsComeFromAFreshNode) {
  const NodeType& type = *findNodeType("withProperties");
  ASSERT_EQ(type.properties.size(), 4u);
  // Defaults are stored without their type, so each cast has to match the type the property was
  // declared with.
  EXPECT_EQ(*static_cast<const float*>(type.properties[0].defaultValue.get()), 2.0f);
  EXPECT_EQ(*static_cast<const std::string*>(type.properties[1].defaultValue.get()), "none");
  // An array property's default is element 0 of a one-element array.
  EXPECT_EQ(*static_cast<const float*>(type.properties[2].defaultValue.get()), 0.5f);
  // A compound property has no default of its own; each member inside it carries one.
  const NodeTypeProperty& limits = type.properties[3];
  EXPECT_TRUE(limits.isCompound());
  EXPECT_EQ(limits.defaultValue, nullptr);
  ASSERT_EQ(limits.properties.size(), 2u);
  EXPECT_EQ(limits.properties[0].name, "low");
  EXPECT_EQ(*static_cast<const float*>(limits.properties[0].defaultValue.get()), -1.0f);
  EXPECT_EQ(*static_cast<const float*>(limits.properties[1].defaultValue.get()), 1.0f);
  EXPECT_EQ(limits.inputs.at(0).name, "gate");
}

TEST_F(NodeTypesTest, PortsAreFoundByNameBeforeDeprecatedNames) {
  PropertiesNode node;
  // The node is constructed directly and not through its descriptor, so the type has to be set
  // before a view can resolve names or indices.
  node.setNodeType(findNodeType("withProperties"));
  const NodeRef view(node);
  LogCapture log;
  // "b" is the deprecated name of the earlier port "a", which wins.
  EXPECT_EQ(view.findInput("b"), 0);
  EXPECT_TRUE(logged(log, "Found input using deprecated name \"b\" on node type \"withProperties\", use name \"a\" instead."));
  EXPECT_EQ(view.findInput("a"), 0);
  EXPECT_EQ(view.findInput("A"), -1);
  EXPECT_EQ(view.findProperty("rate"), 0);
  EXPECT_TRUE(logged(log, "Found property using deprecated name \"rate\""));
  EXPECT_EQ(view.findOutput("output"), 0);
  EXPECT_EQ(view.propertyValueText(0), "2.000000");
  EXPECT_EQ(view.propertyValueText(2), "");  // an array
  EXPECT_EQ(view.propertyValueText(3), "");  // compound
  EXPECT_EQ(view.propertyValueText(9), "");
  // Property 0 is a single value, so asking for an element gives an empty view. Property 3 is
  // compound and has no single value to point at; it is reached as a group instead.
  EXPECT_FALSE(view.property(0, 0));
  EXPECT_FALSE(view.property(3));
  NodeRef limits = view.propertyGroup(3);
  ASSERT_TRUE(limits);
  // Indices within the group count its own lists: property 1 is "high" and input 0 is "gate",
  // whatever their place in the whole node.
  EXPECT_EQ(*static_cast<float*>(limits.property(1).data), 1.0f);
  EXPECT_EQ(limits.inputLink(0).link, &node.limits.gate);
}

TEST_F(NodeTypesTest, ArrayLinksWarnWithoutAnIndexAndAreEmptyPastTheEnd) {
  behavior_test::FloatSumNode node;
  node.setNodeType(findNodeType("floatSum"));
  node.inputs.resize(2);
  const NodeRef view(node);
  EXPECT_TRUE(view.isInputArray(0));
  EXPECT_FALSE(view.isOutputArray(0));
  LogCapture log;
  // Element 3 of a two-element array gives an empty view and logs nothing, unlike a forgotten
  // index, which warns and falls back to element 0.
  EXPECT_FALSE(view.inputLink(0, 3));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(view.inputLink(0).link, &node.inputs[0]);
  EXPECT_TRUE(logged(log, "No link array index for link input 0 was specified, defaulting to 0"));
  // Output 1 is the single link "spare", so the index 2 is ignored with a warning and the link is
  // still found.
  EXPECT_EQ(view.outputLink(1, 2).link, &node.spare);
  EXPECT_TRUE(logged(log, "A link array index for link output 1 was specified even though the link is not of array-type"));
  EXPECT_FALSE(view.resizeOutputArray(0, 4));
  // The links live in a vector, so pointers to them taken before a resize must not be used after
  // it.
  EXPECT_TRUE(view.resizeInputArray(0, 4));
  EXPECT_EQ(node.inputs.size(), 4u);

  int inputs = 0;
  // Array elements are visited one by one, hence four calls for one declared input.
  view.forEachInputLink([&](const InputLinkView&) { ++inputs; });
  EXPECT_EQ(inputs, 4);
  int outputs = 0;
  view.forEachOutputLink([&](const OutputLinkView&) { ++outputs; });
  EXPECT_EQ(outputs, 2);
}

TEST_F(NodeTypesTest, TraversalEntersCompoundProperties) {
  PropertiesNode node;
  node.setNodeType(findNodeType("withProperties"));
  std::vector<const NodeInputLink*> links;
  NodeRef(node).forEachInputLink([&](const InputLinkView& view) { links.push_back(view.link); });
  // The node's direct inputs come first in declared order, then the input nested in the compound
  // property.
  EXPECT_EQ(links, (std::vector<const NodeInputLink*>{&node.a, &node.b, &node.limits.gate}));
}

}  // namespace
