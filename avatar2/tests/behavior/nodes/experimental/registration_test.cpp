/*
 * Checks how the experimental node types appear in the node type registry: that they can be found
 * by JSON name and by C++ class, and what their entries say about state and properties. No graph
 * is started; the tests only read the entries returned by the lookups.
 */
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/node_type_registry.h"
#include "behavior/nodes/experimental/angle_between_node.h"
#include "behavior/nodes/experimental/feather_blend_node.h"
#include "behavior/nodes/experimental/hermite_spline_node.h"
#include "experimental_fixture.h"

namespace {

using namespace avatar::behavior;

class ExperimentalRegistrationTest : public experimental_test::ExperimentalFixture {};

TEST_F(ExperimentalRegistrationTest, EveryTypeIsFoundByNameAndClass) {
  // These strings are the type names that graph JSON uses, so renaming a type breaks graphs as
  // well as this list.
  const std::vector<std::string> names = {
      "featherBlend",       "angleBetweenVec2",   "signedAngleBetweenVec2", "angleBetweenVec3",
      "signedAngleBetweenVec3", "boolEvent",      "floatEvent",             "smoothDampFloat",
      "smoothDampVec2",     "smoothDampVec3",     "hermiteSpline",          "getFloatAnimTagFromPose",
      "floatArray",         "sampleAndHoldFloat", "sampleAndHoldVec2",      "sampleAndHoldVec3",
      "sampleAndHoldQuat",  "sampleAndHoldTransform"};
  for (const std::string& name : names) EXPECT_NE(findNodeType(name), nullptr) << name;
  EXPECT_EQ(findNodeType("blendPoses"), nullptr) << "a property of featherBlend, not a type";

  // The reverse lookup must tell instantiations of one template apart: the arguments 2 and 1 lead
  // to the signed two-component type.
  const NodeType* signed2 = findNodeTypeByTypeInfo(typeid(AngleBetweenNode<2, 1>));
  ASSERT_NE(signed2, nullptr);
  EXPECT_EQ(signed2->name, "signedAngleBetweenVec2");
}

TEST_F(ExperimentalRegistrationTest, StatefulTypesNameTheirStateOffsetMember) {
  const NodeType* spline = findNodeType("hermiteSpline");
  ASSERT_NE(spline, nullptr);
  // A type without state reports size 0 and offset -1, since 0 could be a real member offset.
  EXPECT_EQ(spline->stateSize, 0);
  EXPECT_EQ(spline->stateOffsetMember, -1);
  const NodeType* feather = findNodeType("featherBlend");
  ASSERT_NE(feather, nullptr);
  EXPECT_GT(feather->stateSize, 0);
  EXPECT_EQ(feather->stateOffsetMember, KYX_NODE_MEMBER_OFFSET(FeatherBlendNode, stateOffsetValue));
  ASSERT_EQ(feather->properties.size(), 1u);
  const NodeTypeProperty& blendPoses = feather->properties.front();
  EXPECT_EQ(blendPoses.name, "blendPoses");
  EXPECT_TRUE(blendPoses.isCompound());
  // Inputs are listed before properties, each in registered order. The vector comparison depends
  // on that order, so moving a member in the registration fails the test even if no name changes.
  std::vector<std::string> members;
  for (const NodeTypeInput& input : blendPoses.inputs) members.push_back(input.name);
  for (const NodeTypeProperty& property : blendPoses.properties) members.push_back(property.name);
  EXPECT_EQ(members, (std::vector<std::string>{"inputPose", "jointBaseWeight", "floatWeight", "eventWeight",
                                                "featherWeights", "blendJoint", "blendSpace", "depth",
                                                "featherWeightsDefault"}));
}

}  // namespace
