/*
 * Checks the rig graph's node and value types as the behavior registry exposes them: names lead to
 * the right classes, a second registration keeps the same descriptors, and new nodes carry their
 * defaults. Further tests go through the type-erased accessors, which resize property arrays, hand
 * out keyed input slots, and compare or convert value references. Types are looked up by string
 * name, so each test calls registerRigTypes before its first lookup. The tables rigTypes and
 * kValueTypes drive the registration test, while create builds the typed nodes whose fields the
 * node tests read.
 */
#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/data_type.h"
#include "behavior/node_ref.h"
#include "behavior/node_type_registry.h"
#include "behavior/value_types.h"
#include "rig_graph_json.h"
#include "rig/value_ref.h"
#include "rig/nodes/rig_constraint_nodes.h"
#include "rig/nodes/rig_flow_nodes.h"
#include "rig/nodes/rig_io_nodes.h"
#include "rig/nodes/rig_variable_nodes.h"

namespace {

using avatar::behavior::DataType;
using avatar::behavior::findDataType;
using avatar::behavior::findNodeType;
using avatar::behavior::NodeInstance;
using avatar::behavior::NodeRef;
using avatar::behavior::NodeType;

// An expected pairing of registered name and class. A type_info cannot be copied, but the object
// typeid yields lives until the program ends, so holding a reference to it is enough.
struct TypeRow {
  const char* name;
  const std::type_info& nodeClass;
};

// The expected registrations, built on the first call and shared afterwards. The names are lookup
// keys, so their mixed styles and capitals must match the registered spelling exactly. The
// registration test also relies on the row order staying fixed, because it stores descriptors by
// position and compares them by index later.
const std::vector<TypeRow>& rigTypes() {
  using namespace runtime_rig;
  static const std::vector<TypeRow> rows = {
      {"inputJoint", typeid(InputJointNode)},
      {"outputJoint", typeid(OutputJointNode)},
      {"hasInputV2", typeid(HasInputNodeV2)},
      {"inputChannel", typeid(InputChannelNode)},
      {"outputChannel", typeid(OutputChannelNode)},
      {"sourceCharacterForward", typeid(SourceCharacterForwardNode)},
      {"destinationCharacterForward", typeid(DestinationCharacterForwardNode)},
      {"FloatVariable", typeid(FloatVariableNode)},
      {"Vec4Variable", typeid(Vec4VariableNode)},
      {"TransformVariable", typeid(TransformVariableNode)},
      {"parentConstraintV2", typeid(ParentConstraintNodeV2)},
      {"pointParentConstraintV2", typeid(PointParentConstraintNodeV2)},
      {"orientConstraintV2", typeid(OrientConstraintNodeV2)},
      {"aimConstraintV2", typeid(AimConstraintNodeV2)},
      {"linearConstraintV2", typeid(LinearConstraintNodeV2)},
      {"curveConstraintV2", typeid(CurveConstraintNodeV2)},
      {"transformCurveConstraintV2", typeid(TransformCurveConstraintNodeV2)},
      {"mathExpressionConstraintV2", typeid(MathExpressionConstraintNodeV2)},
      {"twoJointIKConstraintV2", typeid(TwoJointIKConstraintNodeV2)},
      {"twistConstraintV2", typeid(TwistConstraintNodeV2)},
      {"splineConstraintV2", typeid(SplineConstraintNodeV2)},
      {"SequencedPassthroughNode", typeid(SequencedPassthroughNode)},
      {"SelectByBoolV2", typeid(SelectByBoolNodeV2)},
  };
  return rows;
}

// Names of the reference value types, each writable form followed by its read-only one. They are
// also lookup keys and must match the registered spelling.
constexpr const char* kValueTypes[] = {"rigGraphTransformRef", "rigGraphConstTransformRef", "rigGraphChannelRef",
                                       "rigGraphConstChannelRef", "rigGraphVec4Ref", "rigGraphConstVec4Ref",
                                       "rigGraphQuatRef", "rigGraphConstQuatRef", "rigGraphFloatRef",
                                       "rigGraphConstFloatRef"};

// Builds a node by registered name and hands it over as its concrete class. The cast is a
// static_cast, so Node must be the class registered under that name, and the registration must
// already have run because the looked-up type is used at once.
template <typename Node>
std::unique_ptr<Node> create(const char* name) {
  const NodeType* type = findNodeType(name);
  auto made = std::unique_ptr<Node>(static_cast<Node*>(type->create()));
  // The node needs its type attached before it is used through NodeRef or nodeType(); the keyed
  // slot test below reads its input descriptors from there.
  made->setNodeType(type);
  return made;
}

// Registers, records each descriptor's address, registers again and compares the addresses. Equal
// pointers mean that the second run neither replaced nor moved a descriptor, so pointers taken
// earlier still lead to the registered type.
TEST(RigNodeTypes, EveryTypeRegistersItsClassAndAgainChangesNothing) {
  rig_test::registerRigTypes();
  std::vector<const NodeType*> first;
  std::vector<const DataType*> values;
  for (const TypeRow& row : rigTypes()) {
    const NodeType* type = findNodeType(row.name);
    ASSERT_NE(type, nullptr) << row.name;
    // The registry can be searched by name or by class, and both ways must end at the same
    // descriptor object, not merely at equal ones.
    EXPECT_EQ(avatar::behavior::findNodeTypeByTypeInfo(row.nodeClass), type) << row.name;
    std::unique_ptr<NodeInstance> made(type->create());
    // typeid on the dereferenced base pointer gives the class that was really built, so this
    // catches a name wired to another class's factory.
    EXPECT_EQ(typeid(*made), row.nodeClass) << row.name;
    EXPECT_GT(type->instanceSize, 0);
    EXPECT_NE(type->evaluate, nullptr);
    first.push_back(type);
  }
  for (const char* name : kValueTypes) {
    ASSERT_NE(findDataType(name), nullptr) << name;
    values.push_back(findDataType(name));
  }
  runtime_rig::registerRigGraphTypes();
  for (std::size_t i = 0; i < rigTypes().size(); ++i) EXPECT_EQ(findNodeType(rigTypes()[i].name), first[i]);
  for (std::size_t i = 0; i < std::size(kValueTypes); ++i) EXPECT_EQ(findDataType(kValueTypes[i]), values[i]);
}

// Exact float comparisons are fine here, since the defaults are stored constants and nothing has
// been computed from them.
TEST(RigNodeTypes, NewNodesHoldTheirDefaults) {
  rig_test::registerRigTypes();
  EXPECT_TRUE(create<runtime_rig::ParentConstraintNodeV2>("parentConstraintV2")->maintainPositionOffset);
  EXPECT_EQ(create<runtime_rig::LinearConstraintNodeV2>("linearConstraintV2")->multiplier, 1.0f);
  EXPECT_EQ(create<runtime_rig::TwistConstraintNodeV2>("twistConstraintV2")->twistAtoBPercent, 0.0f);
  const auto spline = create<runtime_rig::SplineConstraintNodeV2>("splineConstraintV2");
  EXPECT_EQ(spline->t, 0.0f);
  EXPECT_EQ(spline->tangentAxis, avatar::behavior::Vec3f(1, 0, 0));
  EXPECT_EQ(spline->tangentPercentOfInitialLength, 0.33f);
  EXPECT_FALSE(spline->stable720Quats);
  EXPECT_TRUE(create<runtime_rig::InputJointNode>("inputJoint")->jointName.empty());
  EXPECT_TRUE(create<runtime_rig::SequencedPassthroughNode>("SequencedPassthroughNode")->input.empty());
}

// Property arrays and keyed inputs are reached through descriptors rather than through the C++
// members, and the results are then read back from the members to show that both views share the
// same storage.
TEST(RigNodeTypes, ArrayAndNamedSlotAccessorsGrowAndFind) {
  rig_test::registerRigTypes();
  auto curve = create<runtime_rig::TransformCurveConstraintNodeV2>("transformCurveConstraintV2");
  const NodeRef curveRef(*curve);
  const std::int32_t rotations = curveRef.findProperty("rotations");
  curve->rotations = {avatar::behavior::Quat(0, 0, 1, 0)};
  // Growing from 1 element to 3 keeps the first and fills the rest with (0, 0, 0, 1), not with
  // zeros, so an added rotation is usable before anyone sets it.
  ASSERT_TRUE(curveRef.resizePropertyArray(rotations, 3));
  ASSERT_EQ(curve->rotations.size(), 3u);
  EXPECT_EQ(curve->rotations[0], avatar::behavior::Quat(0, 0, 1, 0));
  EXPECT_EQ(curve->rotations[2], avatar::behavior::Quat(0, 0, 0, 1));

  auto samples = create<runtime_rig::CurveConstraintNodeV2>("curveConstraintV2");
  samples->sampleSet = {1, 2, 3, 4};
  // The same call shrinks: going from 4 samples to 2 cuts the tail and leaves {1, 2}.
  ASSERT_TRUE(NodeRef(*samples).resizePropertyArray(NodeRef(*samples).findProperty("sampleSet"), 2));
  EXPECT_EQ(samples->sampleSet, (std::vector<float>{1, 2}));

  auto expression = create<runtime_rig::MathExpressionConstraintNodeV2>("mathExpressionConstraintV2");
  const NodeRef expressionRef(*expression);
  // "var" is a single declared input that holds any number of links, told apart by a string key,
  // so the slots are reached through the input's keyed accessors.
  const std::int32_t var = expressionRef.findInput("var");
  const auto& keyed = expression->nodeType()->inputs[static_cast<std::size_t>(var)].keyed;
  int visits = 0;
  keyed.visitAll(keyed, expressionRef, [&](avatar::behavior::NodeInputLink&) { ++visits; });
  EXPECT_EQ(visits, 0);
  // No slot existed a moment ago, so asking for "x" creates it. Asking again must return the same
  // address instead of a second slot, and the new slot already has the float type.
  avatar::behavior::NodeInputLink* slot = keyed.elementForKey(keyed, expressionRef, "x");
  EXPECT_EQ(keyed.elementForKey(keyed, expressionRef, "x"), slot);
  EXPECT_EQ(slot->dataType, avatar::behavior::dataTypeOf<float>);
}

// The type functions take untyped pointers, so each object passed in must be of exactly the class
// its DataType describes, such as IndexedValueRef<float> for rigGraphChannelRef.
TEST(RigValueTypes, ReferencesCopyCompareAndConvert) {
  rig_test::registerRigTypes();
  const DataType* channel = findDataType("rigGraphChannelRef");
  float one = 1.0f;
  float alsoOne = 1.0f;
  float nan = std::numeric_limits<float>::quiet_NaN();
  runtime_rig::IndexedValueRef<float> a;
  a.value = &one;
  a.index = 3;
  runtime_rig::IndexedValueRef<float> b;
  b.value = &alsoOne;
  runtime_rig::IndexedValueRef<float> n;
  n.value = &nan;
  // The two references point at different floats, and just one of them was given an index, yet
  // they are equal because the values they point at are both 1.
  EXPECT_TRUE(channel->equals(&a, &b));
  // NaN differs from itself, so even one and the same reference compares unequal; comparing
  // addresses first would break this.
  EXPECT_FALSE(channel->equals(&n, &n));
  float plain = 0.0f;
  channel->convertTo(&a, &plain, avatar::behavior::dataTypeOf<float>);
  EXPECT_EQ(plain, 1.0f);

  math::Transform transform = math::Transform::identity();
  int holder = 0;
  runtime_rig::IndexedValueRef<math::Transform> writable;
  writable.value = &transform;
  writable.index = 2;
  // The two sides hold dependencies of different types, an int pointer here and the int 7 in the
  // destination, so the check below can tell whether the conversion overwrote it.
  writable.dependency = &holder;
  runtime_rig::IndexedValueRef<const math::Transform> readOnly;
  readOnly.dependency = 7;
  findDataType("rigGraphTransformRef")->convertTo(&writable, &readOnly, findDataType("rigGraphConstTransformRef"));
  EXPECT_EQ(readOnly.value, &transform);
  EXPECT_EQ(readOnly.index, 2);
  EXPECT_EQ(std::any_cast<int>(readOnly.dependency), 7) << "the destination keeps its holder";

  glm::vec4 vector(1, 2, 3, 4);
  runtime_rig::ValueRef<glm::vec4> vec4;
  vec4.value = &vector;
  vec4.dependency = &holder;
  runtime_rig::ValueRef<const glm::vec4> constVec4;
  const DataType* vec4Type = findDataType("rigGraphVec4Ref");
  vec4Type->convertTo(&vec4, &constVec4, findDataType("rigGraphConstVec4Ref"));
  // Unlike the indexed reference above, this conversion does carry the dependency across. If it
  // did not, any_cast would throw, because the destination started without one.
  EXPECT_EQ(std::any_cast<int*>(constVec4.dependency), &holder);
  avatar::behavior::Vec3f three;
  // Converting to three components drops the last one, so (1, 2, 3, 4) gives (1, 2, 3).
  vec4Type->convertTo(&vec4, &three, avatar::behavior::dataTypeOf<avatar::behavior::Vec3f>);
  EXPECT_EQ(three, avatar::behavior::Vec3f(1, 2, 3));
  avatar::behavior::Vec4f four;
  vec4Type->convertTo(&vec4, &four, avatar::behavior::dataTypeOf<avatar::behavior::Vec4f>);
  EXPECT_EQ(four, avatar::behavior::Vec4f(1, 2, 3, 4));
  // Conversion runs one way: a read-only reference cannot become writable again, and a plain float
  // cannot become a reference.
  EXPECT_FALSE(findDataType("rigGraphConstVec4Ref")->canConvertTo(vec4Type));
  EXPECT_FALSE(avatar::behavior::dataTypeOf<float>->canConvertTo(channel));
}

}  // namespace
