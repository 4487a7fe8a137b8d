#pragma once

#include <vector>

#include "behavior/node_instance.h"

namespace avatar::behavior {

// A cubic Hermite spline through (abscissae[i], controlNodes[i]) with the tangents
// controlTangents[i], evaluated at "input"; outside the abscissae the end segments
// extrapolate.
class HermiteSplineNode : public NodeInstance {
 public:
  NodeInputLink input;
  NodeOutputLink output;
  std::vector<float> abscissae;
  std::vector<float> controlNodes;
  std::vector<float> controlTangents;
};

// The spline's value at x; abscissae must hold at least two ascending values and the
// three lists the same count. A segment of zero width gives its left control node.
float evaluateHermiteSpline(const std::vector<float>& abscissae, const std::vector<float>& controlNodes,
                            const std::vector<float>& controlTangents, float x);

}  // namespace avatar::behavior
