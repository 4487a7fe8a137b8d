/*
 * Checks the node type registry: the order of the library's types, lookup by name and by C++
 * class, and agreement between declared property defaults and newly created nodes. The default
 * check walks the property descriptions recursively and reads the matching values from a live node
 * through NodeRef. The fixture's constructor registers the types before a test body runs.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/data_type.h"
#include "behavior/node_ref.h"
#include "behavior/node_type_registry.h"
#include "core/math/expressions/variable.h"
#include "behavior/nodes/blend_nodes.h"
#include "behavior/nodes/clip_nodes.h"
#include "behavior/nodes/const_nodes.h"
#include "behavior/nodes/dynamic_store_nodes.h"
#include "behavior/nodes/math_expression_nodes.h"
#include "behavior/nodes/oscillator_nodes.h"
#include "behavior/nodes/sub_graph_nodes.h"
#include "behavior/nodes/value_nodes.h"
#include "behavior/nodes/joint_nodes.h"
#include "behavior/nodes/layer_nodes.h"
#include "node_fixture.h"

namespace {

using namespace avatar::behavior;

class RegistrationTest : public nodes_test::NodeFixture {};

TEST_F(RegistrationTest, TheLibraryRegistersItsFamiliesInOrder) {
  // The order is part of the expectation, so moving a registration or inserting a type between two
  // of these fails the test even if the set of names is right.
  const std::vector<std::string> expected = {
      "graphInput",
      // animation
      "animStateMachine", "sampleAnimClip", "layerPoses", "oneDimensionalBlendSpace", "lookUpAnimClip", "mask",
      "getDefaultPose", "copyJointInCharacterSpace", "getJointTransform", "setJointTransform",
      // clone
      "clonePose",
      // value and logic
      "constBool", "constFloat", "constInt32", "constVec2", "constVec3", "constVec4", "constQuat",
      "getDynamicStoreValueBool", "getDynamicStoreValueFloat", "getDynamicStoreValueInt32",
      "getDynamicStoreValueVec3", "getDynamicStoreValueQuat", "getDynamicStoreValueString",
      "getDynamicStoreValueTransform", "getDynamicStoreValueCachedBool", "getDynamicStoreValueCachedFloat",
      "getDynamicStoreValueCachedInt32", "getDynamicStoreValueCachedVec3", "getDynamicStoreValueCachedQuat",
      "getDynamicStoreValueCachedString", "getDynamicStoreValueCachedTransform", "SelectByBool", "BooleanNot",
      "BooleanAnd", "BooleanOr", "BooleanXor", "getComponentOfTransform", "makeTransform", "quatFromDir", "toVec4",
      "identityTransform", "makeVec2", "makeVec3", "eulerToQuat", "getComponentOfVec2", "getComponentOfVec3",
      // blend
      "blendFloatNode", "blendPoseNode", "blendToNearest",
      // math expressions
      "mathExpression", "mathVariable",
      // oscillators
      "sawtoothOscillator", "sineOscillator", "triangleOscillator", "squareOscillator",
      // sub-graphs
      "subGraph", "subGraphEvaluator",
  };

  // Only the leading entries are compared, so further types may follow the library's own. The size
  // check has to come first, because the loop below indexes up to expected.size().
  const std::vector<const NodeType*>& registered = registeredNodeTypes();
  ASSERT_GE(registered.size(), expected.size());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < expected.size(); ++i) names.push_back(registered[i]->name);
  EXPECT_EQ(names, expected);
}

TEST_F(RegistrationTest, TypesAreFoundByNameAndByClass) {
  struct Case {
    const char* name;
    // A reference is enough here, since the objects typeid refers to live until the program ends.
    const std::type_info& nodeClass;
  };
  const Case cases[] = {
      {"animStateMachine", typeid(AnimStateMachineNode)},
      {"sampleAnimClip", typeid(SampleAnimClipNode)},
      {"lookUpAnimClip", typeid(LookUpAnimClipNode)},
      {"layerPoses", typeid(LayerPosesNode)},
      {"oneDimensionalBlendSpace", typeid(OneDimensionalBlendSpaceNode)},
      {"mask", typeid(MaskNode)},
      {"getDefaultPose", typeid(GetDefaultPoseNode)},
      {"copyJointInCharacterSpace", typeid(CopyJointInCharacterSpaceNode)},
      {"getJointTransform", typeid(GetJointTransformNode)},
      {"setJointTransform", typeid(SetJointTransformNode)},
      {"blendFloatNode", typeid(BlendNode<float>)},
      {"blendPoseNode", typeid(BlendNode<std::shared_ptr<BehaviorPose>>)},
      {"blendToNearest", typeid(BlendToNearestNode)},
      {"constQuat", typeid(ConstValueNode<Quat>)},
      {"BooleanXor", typeid(BinaryOperatorNode<Boolean::Xor>)},
      {"getDynamicStoreValueCachedString", typeid(GetDynamicStoreValueCachedNode<std::string>)},
      {"getDynamicStoreValueTransform", typeid(GetDynamicStoreValueNode<math::Transform>)},
      {"SelectByBool", typeid(SelectByBoolNode)},
      {"eulerToQuat", typeid(EulerToQuatNode)},
      {"identityTransform", typeid(IdentityTransform)},
      {"mathExpression", typeid(MathExpressionNode)},
      {"mathVariable", typeid(MathVariableNode)},
      {"sineOscillator", typeid(SineOscillatorNode)},
      {"squareOscillator", typeid(SquareOscillatorNode)},
      {"subGraph", typeid(SubGraphNode)},
      {"subGraphEvaluator", typeid(SubGraphEvaluatorNode)},
  };
  for (const Case& each : cases) {
    const NodeType* byName = findNodeType(each.name);
    ASSERT_NE(byName, nullptr) << each.name;
    // Both lookups must return the same NodeType object, not merely two descriptions with equal
    // names.
    EXPECT_EQ(findNodeTypeByTypeInfo(each.nodeClass), byName) << each.name;
  }
}

// By the type's equality; types without one (the index types, math variables) by their
// text, else by their bytes.
bool sameValue(const DataType& type, const void* a, const void* b) {
  // The order of these steps matters: the type's own equality comes first, and raw bytes are used
  // last, when toString gives no text to compare.
  if (type.equals) return type.equals(a, b);
  if (&type == dataTypeOf<math::expressions::Variable>) {
    const auto& x = *static_cast<const math::expressions::Variable*>(a);
    const auto& y = *static_cast<const math::expressions::Variable*>(b);
    // NaN does not equal itself, so a NaN default has to be matched with isnan. For a variable
    // that is not a float this flag is simply true, and the type and the error text decide.
    const bool sameFloat = !x.is(math::expressions::ValueType::Float) ||
                           (std::isnan(x.asFloat()) ? std::isnan(y.asFloat()) : x.asFloat() == y.asFloat());
    return x.type() == y.type() && x.error() == y.error() && sameFloat;
  }
  const std::string text = type.toString(a);
  if (!text.empty()) return text == type.toString(b);
  return std::memcmp(a, b, static_cast<std::size_t>(type.size)) == 0;
}

// Every property default of every type equals the value of a freshly created node,
// array elements and object entries included.
void expectDefaultsOf(const NodeRef& node, const std::vector<NodeTypeProperty>& properties, const std::string& where) {
  // A failed ASSERT in here returns from this call alone. The caller carries on, so one bad group
  // does not stop the check of the properties after it.
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(properties.size()); ++i) {
    const NodeTypeProperty& property = properties[static_cast<std::size_t>(i)];
    const std::string what = where + "." + property.name;
    const bool isArray = property.array.isArray();
    // Growing the array to one element gives the element defaults something to be compared with;
    // element 0 is then the one examined.
    if (isArray) {
      ASSERT_TRUE(node.resizePropertyArray(i, 1)) << what;
    }
    const std::int32_t element = isArray ? 0 : NodeRef::kNoIndex;
    // A compound property is checked through its members: the call recurses into the group and
    // extends the dotted path used in failure messages. The continue skips the value comparison
    // below, which is for plain properties.
    if (property.isCompound()) {
      NodeRef group = node.propertyGroup(i, element);
      ASSERT_TRUE(group) << what;
      expectDefaultsOf(group, property.properties, what);
      continue;
    }
    PropertyValue value = node.property(i, element);
    ASSERT_TRUE(value) << what;
    ASSERT_TRUE(property.defaultValue) << what;
    EXPECT_TRUE(sameValue(*value.type, property.defaultValue.get(), value.data)) << what;
  }
}

TEST_F(RegistrationTest, PropertyDefaultsEqualAFreshNode) {
  // The list covers whatever is registered at this point, so a newly added type is checked without
  // being named here.
  for (const NodeType* type : registeredNodeTypes()) {
    // create hands back a raw pointer that has to go to the same type's destroy. Failures inside
    // expectDefaultsOf do not skip that call, because they leave just the helper.
    NodeInstance* node = type->create();
    // The type is attached before NodeRef is built, as NodeRef is given the node alone.
    node->setNodeType(type);
    expectDefaultsOf(NodeRef(*node), type->properties, type->name);
    // A stateOffsetMember of -1 marks a type without a state offset. Where there is one, a new
    // node must hold -1 in it.
    if (type->stateOffsetMember != -1) {
      EXPECT_EQ(*node->stateOffset(), -1) << type->name;
    }
    type->destroy(node);
  }
  // A node can be destroyed without having had its type set, and destroy must accept null.
  const NodeType* sample = findNodeType("sampleAnimClip");
  sample->destroy(sample->create());
  sample->destroy(nullptr);
}

}  // namespace
