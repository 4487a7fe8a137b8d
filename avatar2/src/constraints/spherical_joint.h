/*
 * Declares a two-body joint that combines settings loaded from JSON with accumulators that live
 * for one solve.
 */
#pragma once

#include "constraints/constraint_type.h"

namespace constraints {

// Keeps the distance of a point on A and a point on B inside [minDistance, maxDistance].
class SphericalJoint final : public IConstraint,
                             public DampedSpringMixin<SphericalJoint>,
                             public InverseMassWeightsMixin<SphericalJoint>,
                             public TwoBodyConstraintMixin<SphericalJoint> {
 public:
  void readJson(const JsonValue& object, const Blackboard& blackboard);
  static void addSchema(JsonDocument& document);
  bool isValid() const override;
  void prepare(float inverseTimeStep) override;
  void project(float inverseTimeStep) override;

  glm::vec3 localConnectionBodyA{0.0f};
  glm::vec3 localConnectionBodyB{0.0f};
  // With both limits at zero the joint pulls the two points together until they coincide.
  float maxDistance = 0.0f;
  float minDistance = 0.0f;
  bool angularCorrectionEnabled = true;
  // Index 0 belongs to body A and index 1 to body B; prepare resets them, so values do not carry
  // over between solves.
  glm::vec3 linearAccumulators[2]{glm::vec3(0.0f), glm::vec3(0.0f)};
  glm::vec3 angularAccumulators[2]{glm::vec3(0.0f), glm::vec3(0.0f)};
};

}  // namespace constraints
