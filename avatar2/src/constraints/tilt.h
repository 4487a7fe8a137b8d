/*
 * Declares a constraint on three bodies, of which the tilt body serves as the reference for the
 * other two.
 */
#pragma once

#include "constraints/constraint_type.h"

namespace constraints {

// Keeps the difference of two tilts against a reference body's axis inside a range.
class Tilt final : public IConstraint,
                   public DampedSpringMixin<Tilt>,
                   public InverseMassWeightsMixin<Tilt>,
                   public TwoBodyConstraintMixin<Tilt> {
 public:
  void readJson(const JsonValue& object, const Blackboard& blackboard);
  static void addSchema(JsonDocument& document);
  bool isValid() const override;
  void prepare(float inverseTimeStep) override;
  void project(float inverseTimeStep) override;

  BodyHandle tiltBody;
  // Limits in radians on B's tilt minus A's; left at zero they hold both tilts equal.
  float tiltMinAngle = 0.0f;
  float tiltMaxAngle = 0.0f;
  glm::vec3 localAxisTiltBody{0.0f, 1.0f, 0.0f};
  glm::vec3 localAxisBodyA{0.0f, 1.0f, 0.0f};
  glm::vec3 localAxisBodyB{0.0f, 1.0f, 0.0f};
  // One entry per corrected body, A then B, reset by prepare.
  glm::vec3 angularAccumulators[2]{glm::vec3(0.0f), glm::vec3(0.0f)};
};

}  // namespace constraints
