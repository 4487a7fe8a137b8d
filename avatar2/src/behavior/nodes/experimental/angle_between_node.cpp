/*
 * Evaluates and registers four nodes that measure the angle between two vectors, in 2D or 3D, with
 * or without a sign. The unsigned angle is the arc cosine of the dot product, which is not divided
 * by the lengths, so the inputs must be unit vectors. The signed 2D node tests which way that
 * angle turns one vector onto the other, and the signed 3D node hands the work to signedAngle with
 * an axis.
 */
#include "behavior/nodes/experimental/angle_between_node.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <type_traits>

#include "behavior/data_type.h"
#include "behavior/signed_angle.h"
#include "behavior/value_types.h"
#include "behavior/nodes/experimental/experimental_node_types.h"
#include "behavior/nodes/node_class.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;

// Largest difference per component at which a turned vector still counts as having landed on its
// target.
constexpr float kRotationTolerance = 0.0001f;

// acos of the dot product clamped to [-1, 1]; a NaN dot product stays NaN.
float clampedAcos(float dot) {
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos would give
  // NaN.
  if (dot < -1.0f) dot = -1.0f;
  if (dot > 1.0f) dot = 1.0f;
  return std::acos(dot);
}

// Positive when from turned counter-clockwise by the angle lands on to itself.
float signFromRotation(float angle, const glm::vec2& from, const glm::vec2& to) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const glm::vec2 turned(c * from.x - s * from.y, s * from.x + c * from.y);
  const bool matches = std::abs(to.x - turned.x) < kRotationTolerance && std::abs(to.y - turned.y) < kRotationTolerance;
  // From (1, 0) to (0, 1) the angle is pi/2 and the turned vector is (0, 1), a match, so it stays
  // positive. To (0, -1) the angle is again pi/2, but the turned vector misses by 2 in y, so the
  // result is -pi/2.
  return matches ? angle : -angle;
}

template <int N, int S>
bool evaluateAngle(NodeEvalContext& context, const AngleBetweenNode<N, S>& node) {
  using Vec = std::conditional_t<N == 2, Vec2f, Vec3f>;
  using Plain = std::conditional_t<N == 2, glm::vec2, glm::vec3>;
  Vec from;
  Vec to;
  context.getInputValue(node.fromVec, &from);
  context.getInputValue(node.toVec, &to);
  const Plain& a = from;
  const Plain& b = to;
  float angle = 0.0f;
  if constexpr (N == 3 && S == 1) {
    Vec3f axis;
    context.getInputValue(node.axis, &axis);
    angle = signedAngle(a, b, axis);
  } else {
    angle = clampedAcos(glm::dot(a, b));
    if constexpr (S == 1) angle = signFromRotation(angle, a, b);
  }
  context.setOutputValue(node.angle, angle);
  return true;
}

constexpr const char* typeName(int n, int s) {
  if (n == 2) return s == 1 ? "signedAngleBetweenVec2" : "angleBetweenVec2";
  return s == 1 ? "signedAngleBetweenVec3" : "angleBetweenVec3";
}

}  // namespace

template <int N, int S>
void registerAngleBetweenNodeType() {
  using Node = AngleBetweenNode<N, S>;
  using Vec = std::conditional_t<N == 2, Vec2f, Vec3f>;
  NodeTypeMembers members;
  members.name = typeName(N, S);
  members.inputs.emplace_back("fromVec", dataTypeOf<Vec>, KYX_NODE_MEMBER_OFFSET(Node, fromVec));
  members.inputs.emplace_back("toVec", dataTypeOf<Vec>, KYX_NODE_MEMBER_OFFSET(Node, toVec));
  // Only the signed 3D specialisation has an axis member, so this must be if constexpr for the
  // other variants to compile.
  if constexpr (N == 3 && S == 1)
    members.inputs.emplace_back("axis", dataTypeOf<Vec3f>, KYX_NODE_MEMBER_OFFSET(Node, axis));
  members.outputs.emplace_back("angle", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, angle));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateAngle<N, S>>);
}

// The template body is visible in this file alone, so each variant that other files call must be
// instantiated here or linking fails.
template void registerAngleBetweenNodeType<2, 0>();
template void registerAngleBetweenNodeType<2, 1>();
template void registerAngleBetweenNodeType<3, 0>();
template void registerAngleBetweenNodeType<3, 1>();

}  // namespace avatar::behavior
