#pragma once

#include "constraints/constraint_type.h"

namespace constraints {

// Turns the interp body's swing axis toward a pole blended between the end bodies'.
class TwistBlend final : public IConstraint,
                         public DampedSpringMixin<TwistBlend>,
                         public InterpConstraintMixin<TwistBlend> {
 public:
  void readJson(const JsonValue& object, const Blackboard& blackboard);
  static void addSchema(JsonDocument& document);
  bool isValid() const override;
  void prepare(float inverseTimeStep) override;
  void project(float inverseTimeStep) override;

  glm::vec3 localPoleAxisA{0.0f, 1.0f, 0.0f};
  glm::vec3 localPoleAxisB{0.0f, 1.0f, 0.0f};
  glm::vec3 localTwistAxisA{0.0f};
  glm::vec3 localTwistAxisB{0.0f};
  glm::vec3 localTwistAxis{0.0f, 1.0f, 0.0f};
  glm::vec3 localSwingAxis{1.0f, 0.0f, 0.0f};
  glm::vec3 swingHint{1.0f, 0.0f, 0.0f};  // kept from solve to solve
  glm::vec3 angularAccumulator{0.0f};
};

}  // namespace constraints
