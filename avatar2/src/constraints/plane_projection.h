#pragma once

#include "constraints/constraint_type.h"

namespace constraints {

// Keeps body B's centre on the plane through body A's centre with a normal fixed in A.
class PlaneProjection final : public IConstraint,
                              public DampedSpringMixin<PlaneProjection>,
                              public InverseMassWeightsMixin<PlaneProjection>,
                              public TwoBodyConstraintMixin<PlaneProjection> {
 public:
  void readJson(const JsonValue& object, const Blackboard& blackboard);
  static void addSchema(JsonDocument& document);
  bool isValid() const override;
  void prepare(float inverseTimeStep) override;
  void project(float inverseTimeStep) override;

  glm::vec3 localPlaneNormalBodyA{0.0f};  // its length scales the error
  glm::vec3 linearAccumulators[2]{glm::vec3(0.0f), glm::vec3(0.0f)};
};

}  // namespace constraints
