/*
 * Moves a value smoothly towards a target, like a damped spring, carrying its velocity from one
 * evaluation to the next. The node's graph state is that velocity alone; smoothDamp does the
 * arithmetic in plain glm types and updates the velocity through its reference.
 */
#include "behavior/nodes/experimental/smooth_damp_node.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "behavior/data_type.h"
#include "behavior/value_types.h"
#include "behavior/nodes/experimental/experimental_node_types.h"
#include "behavior/nodes/experimental/node_state.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;

constexpr float kTwoPi = 6.2831855f;

// The plain maths type of a value type.
template <typename T>
struct Plain {
  using Type = T;
};
template <>
struct Plain<Vec2f> {
  using Type = glm::vec2;
};
template <>
struct Plain<Vec3f> {
  using Type = glm::vec3;
};

// These float overloads let smoothDamp use the same code for scalars and vectors, as the glm
// versions below take vectors.
float lengthOf(float v) { return std::abs(v); }
float dotOf(float a, float b) { return a * b; }
template <typename V>
float lengthOf(const V& v) {
  return glm::length(v);
}
template <typename V>
float dotOf(const V& a, const V& b) {
  return glm::dot(a, b);
}

template <typename T>
bool evaluateSmoothDamp(NodeEvalContext& context, const SmoothDampNode<T>& node) {
  T* velocity = experimental::stateIfAny(context, node);
  if (velocity == nullptr) return false;
  T source{};
  T target{};
  context.getInputValue(node.sourceValue, &source);
  context.getInputValue(node.targetValue, &target);
  const T output =
      smoothDamp(source, target, *velocity, node.smoothTimeInSeconds, node.maxGradientLength, context.deltaTime());
  context.setOutputValue(node.outputValue, output);
  return true;
}

}  // namespace

template <typename T>
T smoothDamp(const T& sourceValue, const T& targetValue, T& velocity, float smoothTime, float maxGradientLength,
             float dt) {
  using V = typename Plain<T>::Type;
  // Written as a negation so that a NaN time is caught along with zero and negative ones; the
  // value then jumps to the target and comes to rest.
  if (!(smoothTime > 0.0f)) {
    velocity = T{};
    return targetValue;
  }
  const V source = sourceValue;
  const V target = targetValue;
  const V v = velocity;
  const float omega = kTwoPi / smoothTime;
  // Limits how far away the target may appear: a time of 0.5 and a gradient of 10 allow a distance
  // of 5.
  const float maxChange = smoothTime * maxGradientLength;
  const double x = static_cast<double>(dt * omega);
  // A rational approximation of exp(-x): at x = 1 it gives 1 / 2.715, about 0.368. At dt = 0 it is
  // 1, so value and velocity stay put.
  const auto decay = static_cast<float>(1.0 / (x * 0.48 * x + (x + 1.0) + x * 0.235 * x * x));
  V change = source - target;
  const float length = lengthOf(change);
  // Shortens the offset but keeps its direction. From 0 towards 10 with a limit of 5, it becomes
  // -5, and the step aims at 5.
  if (length > maxChange) change = change * (maxChange / length);
  const V temp = (change * omega + v) * dt;
  // The step above already used the old velocity, so it can be replaced here.
  velocity = T((v - temp * omega) * decay);
  V output = (temp + change) * decay + (source - change);
  // A positive product means the output has passed the target. From 0 towards 10, an output of
  // 10.5 gives 0.5 * 10 = 5, so it snaps to 10 and stops instead of swinging back.
  if (dotOf(V(output - target), V(target - source)) > 0.0f) {
    output = target;
    velocity = T{};
  }
  return T(output);
}

template <typename T>
void registerSmoothDampNodeType(std::string_view name) {
  using Node = SmoothDampNode<T>;
  NodeTypeMembers members;
  members.name = std::string(name);
  members.inputs.emplace_back("sourceValue", dataTypeOf<T>, KYX_NODE_MEMBER_OFFSET(Node, sourceValue));
  members.inputs.emplace_back("targetValue", dataTypeOf<T>, KYX_NODE_MEMBER_OFFSET(Node, targetValue));
  members.outputs.emplace_back("outputValue", dataTypeOf<T>, KYX_NODE_MEMBER_OFFSET(Node, outputValue));
  members.properties.emplace_back("smoothTimeInSeconds", dataTypeOf<float>,
                                  KYX_NODE_MEMBER_OFFSET(Node, smoothTimeInSeconds));
  members.properties.emplace_back("maxGradientLength", dataTypeOf<float>,
                                  KYX_NODE_MEMBER_OFFSET(Node, maxGradientLength));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateSmoothDamp<T>>);
}

// Both templates are defined in this file, so these instantiations fix the types other files can
// link to.
template float smoothDamp<float>(const float&, const float&, float&, float, float, float);
template Vec2f smoothDamp<Vec2f>(const Vec2f&, const Vec2f&, Vec2f&, float, float, float);
template Vec3f smoothDamp<Vec3f>(const Vec3f&, const Vec3f&, Vec3f&, float, float, float);
template void registerSmoothDampNodeType<float>(std::string_view name);
template void registerSmoothDampNodeType<Vec2f>(std::string_view name);
template void registerSmoothDampNodeType<Vec3f>(std::string_view name);

}  // namespace avatar::behavior
