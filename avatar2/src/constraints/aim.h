#pragma once

#include "constraints/constraint_type.h"

namespace constraints {

// Turns body A so that one of its local directions points at body B's centre.
class Aim final : public IConstraint, public DampedSpringMixin<Aim>, public TwoBodyConstraintMixin<Aim> {
 public:
  void readJson(const JsonValue& object, const Blackboard& blackboard);
  static void addSchema(JsonDocument& document);
  bool isValid() const override;
  void prepare(float inverseTimeStep) override;
  void project(float inverseTimeStep) override;

  glm::vec3 localAimBodyA{1.0f, 0.0f, 0.0f};
  glm::vec3 angularAccumulator{0.0f};
};

}  // namespace constraints
