/*
 * Holds the settings and accumulated corrections of a two-body angular limit.
 */
#pragma once

#include "constraints/constraint_type.h"

namespace constraints {

// Keeps body B's axle inside a cone around body A's axle.
class Axle final : public IConstraint,
                   public DampedSpringMixin<Axle>,
                   public InverseMassWeightsMixin<Axle>,
                   public TwoBodyConstraintMixin<Axle> {
 public:
  void readJson(const JsonValue& object, const Blackboard& blackboard);
  static void addSchema(JsonDocument& document);
  bool isValid() const override;
  void prepare(float inverseTimeStep) override;
  void project(float inverseTimeStep) override;

  // Expected to be of unit length, since dot products of the turned axles are used as cosines.
  glm::vec3 localAxleBodyA{0.0f, 1.0f, 0.0f};
  glm::vec3 localAxleBodyB{0.0f, 1.0f, 0.0f};
  // In radians; 0 asks for axles that align exactly.
  float coneMaxAngle = 0.0f;
  glm::vec3 angularAccumulators[2]{glm::vec3(0.0f), glm::vec3(0.0f)};
};

}  // namespace constraints
