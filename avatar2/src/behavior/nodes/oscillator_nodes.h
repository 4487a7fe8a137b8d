#pragma once

#include "behavior/node_instance.h"

namespace avatar::behavior {

// A periodic signal of the frame time: the phase advances by delta time / period and
// the node puts out the shape of the phase.
template <typename ShapeOf>
class alignas(8) OscillatorNode : public NodeInstanceStateful {
 public:
  using Shape = ShapeOf;
  using State = float;  // the phase

  NodeOutputLink output;
  NodeInputLink reset;
  NodeInputLink inputPeriod;
  float period = 1.0f;
};

struct SawtoothShape {
  static constexpr const char* kName = "sawtoothOscillator";
  static float at(float phase) { return phase; }
};
struct SineShape {
  static constexpr const char* kName = "sineOscillator";
  static float at(float phase);
};
struct TriangleShape {
  static constexpr const char* kName = "triangleOscillator";
  static float at(float phase) { return phase < 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase; }
};
struct SquareShape {
  static constexpr const char* kName = "squareOscillator";
  static float at(float phase) { return phase < 0.5f ? 0.0f : 1.0f; }
};

class SawtoothOscillatorNode : public OscillatorNode<SawtoothShape> {};
class SineOscillatorNode : public OscillatorNode<SineShape> {};
class TriangleOscillatorNode : public OscillatorNode<TriangleShape> {};
class SquareOscillatorNode : public OscillatorNode<SquareShape> {};

}  // namespace avatar::behavior
