/*
 * Evaluates a cubic Hermite curve at the input value. The node's evaluation checks the three lists
 * first, because evaluateHermiteSpline indexes them without any checks of its own.
 */
#include "behavior/nodes/experimental/hermite_spline_node.h"

#include "behavior/data_type.h"
#include "core/profiling/source_log.h"
#include "behavior/port_arrays.h"
#include "behavior/nodes/experimental/experimental_node_types.h"
#include "behavior/nodes/node_class.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;

constexpr const char* kSource = "HermiteSplineNode";

bool evaluateSpline(NodeEvalContext& context, const HermiteSplineNode& node) {
  const auto n = static_cast<int>(node.abscissae.size());
  // The spline needs one whole segment; with fewer than two points its unsigned n - 2 would wrap
  // around.
  if (n < 2) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "HermiteSplineNode needs at least two control nodes, got %d", n);
    return false;
  }
  const auto nodes = static_cast<int>(node.controlNodes.size());
  const auto tangents = static_cast<int>(node.controlTangents.size());
  // One segment index addresses all three lists, so their lengths must be equal.
  if (nodes != n || tangents != n) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "HermiteSplineNode needs to have the same number of abscissae (got %d), control nodes (got %d) and "
                 "control tangents (got %d)",
                 n, nodes, tangents);
    return false;
  }
  float x = 0.0f;
  context.getInputValue(node.input, &x);
  context.setOutputValue(node.output,
                         evaluateHermiteSpline(node.abscissae, node.controlNodes, node.controlTangents, x));
  return true;
}

// Describes a list of floats: the offset locates the vector for the array access, and -1 stands in
// for a plain value offset.
NodeTypeProperty floatList(const char* name, std::int32_t offset) {
  NodeTypeProperty list(name, dataTypeOf<float>, -1);
  list.array = vectorArrayAccess<float>(offset);
  return list;
}

}  // namespace

float evaluateHermiteSpline(const std::vector<float>& a, const std::vector<float>& y, const std::vector<float>& m,
                            float x) {
  const std::size_t n = a.size();
  // The search stops at the last segment, so i + 1 stays in range. An x below the first abscissa
  // stays in segment 0, and an x exactly on an inner abscissa uses the segment to its left.
  std::size_t i = 0;
  while (i < n - 2 && x > a[i + 1]) ++i;
  const float h = a[i + 1] - a[i];
  // Two equal abscissae would otherwise divide by zero below.
  if (h == 0.0f) return y[i];
  const float t = (x - a[i]) / h;
  const float t2 = t * t;
  const float t3 = t2 * t;
  // The tangents are slopes per unit of x, so they are scaled by the width h to suit t. For
  // abscissae {0, 2}, nodes {0, 4}, tangents {1, 0} and x = 1, t is 0.5 and the result is 0.25 + 2
  // = 2.25.
  return (t3 - 2.0f * t2 + t) * m[i] * h + (2.0f * t3 - 3.0f * t2 + 1.0f) * y[i] + (3.0f * t2 - 2.0f * t3) * y[i + 1] +
         (t3 - t2) * m[i + 1] * h;
}

void registerHermiteSplineNodeType() {
  using Node = HermiteSplineNode;
  NodeTypeMembers members;
  members.name = "hermiteSpline";
  members.inputs.emplace_back("input", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, input));
  members.outputs.emplace_back("output", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, output));
  members.properties.push_back(floatList("abscissae", KYX_NODE_MEMBER_OFFSET(Node, abscissae)));
  members.properties.push_back(floatList("controlNodes", KYX_NODE_MEMBER_OFFSET(Node, controlNodes)));
  members.properties.push_back(floatList("controlTangents", KYX_NODE_MEMBER_OFFSET(Node, controlTangents)));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateSpline>);
}

}  // namespace avatar::behavior
