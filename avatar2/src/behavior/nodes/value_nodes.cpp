/*
 * Implements small stateless nodes that pick, split, build or convert bools, vectors, quaternions
 * and transforms. Each node type pairs an evaluate function, which reads inputs with defaults and
 * writes its outputs, with a register function that describes the ports by member offset.
 * evaluateAs links the two by casting the generic node to its class. The two functions in the
 * nodes namespace at the end are the way in from outside; the rest is local to this translation
 * unit.
 */
#include "behavior/nodes/value_nodes.h"

#include <cmath>

#include "animation/vector_rotation.h"
#include "behavior/data_type.h"
#include "behavior/value_types.h"
#include "behavior/nodes/node_class.h"
#include "behavior/nodes/zero_scale_transform.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;

// The default doubles as the buffer getInputValue writes to, and the call's result is not checked,
// so an input that writes nothing yields the default.
template <typename T>
T read(NodeEvalContext& context, const NodeInputLink& input, T value) {
  context.getInputValue(input, &value);
  return value;
}

// Only the chosen input is evaluated, and it is forwarded to the output without being read here,
// so this function needs no knowledge of its type. A condition that delivers nothing picks
// inputFalse.
bool evaluateSelect(NodeEvalContext& context, const SelectByBoolNode& node) {
  return context.evaluateInput(node.output, read(context, node.inputValue, false) ? node.inputTrue : node.inputFalse);
}

bool evaluateTransformParts(NodeEvalContext& context, const GetComponentOfTransformNode& node) {
  // With no transform delivered, the parts come from zeroScaleTransform and not from the identity.
  const math::Transform t = read(context, node.transform, nodes::zeroScaleTransform());
  // All three parts are written whichever output was asked for; the fourth component of
  // translation and scale is dropped.
  context.setOutputValue(node.position, Vec3f(t.translation.x, t.translation.y, t.translation.z));
  context.setOutputValue(node.rotation, Quat(t.rotation));
  context.setOutputValue(node.scale, Vec3f(t.scale.x, t.scale.y, t.scale.z));
  return true;
}

bool evaluateVec2Parts(NodeEvalContext& context, const GetComponentOfVec2Node& node) {
  const Vec2f v = read(context, node.inputVec2, Vec2f());
  context.setOutputValue(node.outputX, v.x);
  context.setOutputValue(node.outputY, v.y);
  return true;
}

bool evaluateVec3Parts(NodeEvalContext& context, const GetComponentOfVec3Node& node) {
  const Vec3f v = read(context, node.inputVec3, Vec3f());
  context.setOutputValue(node.outputX, v.x);
  context.setOutputValue(node.outputY, v.y);
  context.setOutputValue(node.outputZ, v.z);
  return true;
}

bool evaluateMakeTransform(NodeEvalContext& context, const MakeTransformNode& node) {
  const Vec3f position = read(context, node.position, Vec3f());
  const Quat rotation = read(context, node.rotation, Quat());
  // An unlinked scale means 1 on each axis, so position and rotation can be used alone. A linked
  // scale that delivers nothing falls back to Vec3f() instead.
  const Vec3f scale = node.scale.isLinked() ? read(context, node.scale, Vec3f()) : Vec3f(1.0f, 1.0f, 1.0f);
  math::Transform t;
  t.rotation = rotation;
  // The fourth component is set to 1 for both translation and scale, the counterpart of
  // evaluateTransformParts dropping it.
  t.translation = glm::vec4(position.x, position.y, position.z, 1.0f);
  t.scale = glm::vec4(scale.x, scale.y, scale.z, 1.0f);
  context.setOutputValue(node.transform, t);
  return true;
}

bool evaluateQuatFromDir(NodeEvalContext& context, const QuatFromDirNode& node) {
  const Vec3f from = read(context, node.from, Vec3f());
  const Vec3f to = read(context, node.to, Vec3f());
  const Vec3f fallback = read(context, node.fallbackAxis, Vec3f());
  // The vectors are passed on as read, with no normalising here; the fallback axis is handed along
  // for rotationBetweenVectors to use.
  context.setOutputValue(node.quat, Quat(animation::rotationBetweenVectors(from, to, fallback)));
  return true;
}

bool evaluateToVec4(NodeEvalContext& context, const ToVec4Node& node) {
  const Vec3f v = read(context, node.inVec3, Vec3f());
  // The w property is the default for inW, so a linked value overrides it and an unlinked port
  // uses the number set on the node.
  context.setOutputValue(node.out, Vec4f(v.x, v.y, v.z, read(context, node.inW, node.w)));
  return true;
}

bool evaluateIdentity(NodeEvalContext& context, const IdentityTransform& node) {
  context.setOutputValue(node.transform, math::Transform::identity());
  return true;
}

bool evaluateMakeVec2(NodeEvalContext& context, const MakeVec2Node& node) {
  // X is read into a local first so that the inputs are evaluated in a fixed order; C++ leaves the
  // order of arguments within one call unspecified.
  const float x = read(context, node.inputX, 0.0f);
  context.setOutputValue(node.outputVec2, Vec2f(x, read(context, node.inputY, 0.0f)));
  return true;
}

bool evaluateMakeVec3(NodeEvalContext& context, const MakeVec3Node& node) {
  // As in evaluateMakeVec2, locals fix the order to X, Y, Z, with only the last read left inside
  // the call.
  const float x = read(context, node.inputX, 0.0f);
  const float y = read(context, node.inputY, 0.0f);
  context.setOutputValue(node.outputVec3, Vec3f(x, y, read(context, node.inputZ, 0.0f)));
  return true;
}

// Rotation about X, then Y, then Z, by radians.
Quat eulerToQuat(const Vec3f& angles) {
  // A unit quaternion holds the sine and cosine of half the rotation angle, hence the factor 0.5
  // on each axis.
  const float cx = std::cos(angles.x * 0.5f);
  const float sx = std::sin(angles.x * 0.5f);
  const float cy = std::cos(angles.y * 0.5f);
  const float sy = std::sin(angles.y * 0.5f);
  const float cz = std::cos(angles.z * 0.5f);
  const float sz = std::sin(angles.z * 0.5f);
  // The components go in as x, y, z, w. Angles of (pi, 0, 0) give sx = 1 and cx = 0, so the result
  // is about (1, 0, 0, 0), a half turn about X; zero angles give w = 1, the identity.
  return Quat(sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
              cx * cy * cz + sx * sy * sz);
}

bool evaluateEuler(NodeEvalContext& context, const EulerToQuatNode& node) {
  // The combined vector is read first so that single-axis inputs can override it: (0.1, 0.2, 0.3)
  // with 1.0 on inputY becomes (0.1, 1.0, 0.3). Reading in the other order would lose the
  // overrides.
  Vec3f angles = read(context, node.inputEuler, Vec3f());
  context.getInputValue(node.inputX, &angles.x);
  context.getInputValue(node.inputY, &angles.y);
  context.getInputValue(node.inputZ, &angles.z);
  context.setOutputValue(node.outputQuat, eulerToQuat(angles));
  return true;
}

template <typename T>
void addInput(NodeTypeMembers& members, const char* name, std::int32_t offset) {
  members.inputs.emplace_back(name, dataTypeOf<T>, offset);
}
template <typename T>
void addOutput(NodeTypeMembers& members, const char* name, std::int32_t offset) {
  members.outputs.emplace_back(name, dataTypeOf<T>, offset);
}

NodeTypeMembers named(const char* name) {
  NodeTypeMembers members;
  members.name = name;
  return members;
}

// The member's name becomes the port's name, so renaming a member in the node class renames its
// port as well. Both macros expect a local called members.
#define KYX_IN(T, Node, member) addInput<T>(members, #member, KYX_NODE_MEMBER_OFFSET(Node, member))
#define KYX_OUT(T, Node, member) addOutput<T>(members, #member, KYX_NODE_MEMBER_OFFSET(Node, member))

void registerTransformParts() {
  using Node = GetComponentOfTransformNode;
  NodeTypeMembers members = named("getComponentOfTransform");
  KYX_IN(math::Transform, Node, transform);
  KYX_OUT(Vec3f, Node, position);
  KYX_OUT(Quat, Node, rotation);
  KYX_OUT(Vec3f, Node, scale);
  // Offsets, instance size and the cast in evaluateAs must all use the same Node; the cast is a
  // static_cast, so a wrong class would go unnoticed at run time.
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateTransformParts>);
}

void registerMakeTransform() {
  using Node = MakeTransformNode;
  NodeTypeMembers members = named("makeTransform");
  KYX_IN(Vec3f, Node, position);
  KYX_IN(Quat, Node, rotation);
  KYX_IN(Vec3f, Node, scale);
  KYX_OUT(math::Transform, Node, transform);
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateMakeTransform>);
}

void registerQuatFromDir() {
  using Node = QuatFromDirNode;
  NodeTypeMembers members = named("quatFromDir");
  KYX_IN(Vec3f, Node, from);
  KYX_IN(Vec3f, Node, to);
  KYX_IN(Vec3f, Node, fallbackAxis);
  KYX_OUT(Quat, Node, quat);
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateQuatFromDir>);
}

void registerToVec4() {
  using Node = ToVec4Node;
  NodeTypeMembers members = named("toVec4");
  KYX_IN(Vec3f, Node, inVec3);
  KYX_IN(float, Node, inW);
  KYX_OUT(Vec4f, Node, out);
  // Stored in the same member that evaluateToVec4 uses as the default for inW.
  members.properties.emplace_back("w", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, w));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateToVec4>);
}

void registerIdentity() {
  using Node = IdentityTransform;
  NodeTypeMembers members = named("identityTransform");
  KYX_OUT(math::Transform, Node, transform);
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateIdentity>);
}

void registerMakeVec2() {
  using Node = MakeVec2Node;
  NodeTypeMembers members = named("makeVec2");
  KYX_IN(float, Node, inputX);
  KYX_IN(float, Node, inputY);
  KYX_OUT(Vec2f, Node, outputVec2);
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateMakeVec2>);
}

void registerMakeVec3() {
  using Node = MakeVec3Node;
  NodeTypeMembers members = named("makeVec3");
  KYX_IN(float, Node, inputX);
  KYX_IN(float, Node, inputY);
  KYX_IN(float, Node, inputZ);
  KYX_OUT(Vec3f, Node, outputVec3);
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateMakeVec3>);
}

void registerEulerToQuat() {
  using Node = EulerToQuatNode;
  NodeTypeMembers members = named("eulerToQuat");
  KYX_IN(float, Node, inputX);
  KYX_IN(float, Node, inputY);
  KYX_IN(float, Node, inputZ);
  // The port order here does not decide precedence; evaluateEuler reads this port before the three
  // axis ports.
  KYX_IN(Vec3f, Node, inputEuler);
  KYX_OUT(Quat, Node, outputQuat);
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateEuler>);
}

void registerVec2Parts() {
  using Node = GetComponentOfVec2Node;
  NodeTypeMembers members = named("getComponentOfVec2");
  KYX_IN(Vec2f, Node, inputVec2);
  KYX_OUT(float, Node, outputX);
  KYX_OUT(float, Node, outputY);
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateVec2Parts>);
}

void registerVec3Parts() {
  using Node = GetComponentOfVec3Node;
  NodeTypeMembers members = named("getComponentOfVec3");
  KYX_IN(Vec3f, Node, inputVec3);
  KYX_OUT(float, Node, outputX);
  KYX_OUT(float, Node, outputY);
  KYX_OUT(float, Node, outputZ);
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateVec3Parts>);
}

#undef KYX_IN
#undef KYX_OUT

}  // namespace

namespace nodes {

void registerSelectByBoolNode() {
  using Node = SelectByBoolNode;
  NodeTypeMembers members = named("SelectByBool");
  members.inputs.emplace_back("inputValue", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(Node, inputValue));
  // The value ports and the output are declared without a concrete type, which works because
  // evaluateSelect only forwards an evaluation.
  members.inputs.emplace_back("inputTrue", dataTypeOf<RuntimeResolvedValue>, KYX_NODE_MEMBER_OFFSET(Node, inputTrue));
  members.inputs.emplace_back("inputFalse", dataTypeOf<RuntimeResolvedValue>, KYX_NODE_MEMBER_OFFSET(Node, inputFalse));
  members.outputs.emplace_back("output", dataTypeOf<RuntimeResolvedValue>, KYX_NODE_MEMBER_OFFSET(Node, output));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateSelect>);
}

// Registers the nodes that build, split or convert vectors, quaternions and transforms; a new one
// in this group needs a call here to become available.
void registerVectorNodes() {
  registerTransformParts();
  registerMakeTransform();
  registerQuatFromDir();
  registerToVec4();
  registerIdentity();
  registerMakeVec2();
  registerMakeVec3();
  registerEulerToQuat();
  registerVec2Parts();
  registerVec3Parts();
}

}  // namespace nodes
}  // namespace avatar::behavior
