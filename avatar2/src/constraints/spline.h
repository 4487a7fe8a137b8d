#pragma once

#include "constraints/constraint_type.h"

namespace constraints {

// Puts the interp body on the Hermite curve between the end bodies, aligned with it.
class Spline final : public IConstraint, public DampedSpringMixin<Spline>, public InterpConstraintMixin<Spline> {
 public:
  void readJson(const JsonValue& object, const Blackboard& blackboard);
  static void addSchema(JsonDocument& document);
  bool isValid() const override;
  void prepare(float inverseTimeStep) override;
  void project(float inverseTimeStep) override;

  glm::vec3 localTangentEndBodyA{0.0f, 1.0f, 0.0f};  // unit direction
  glm::vec3 localTangentEndBodyB{0.0f, 1.0f, 0.0f};  // unit direction
  float tangentLengthA = 1.0f;
  float tangentLengthB = 1.0f;
  glm::vec3 localTangentInterpBody{0.0f, 1.0f, 0.0f};
  glm::vec3 angularAccumulator{0.0f};
  glm::vec3 linearAccumulator{0.0f};
};

}  // namespace constraints
