#pragma once

#include "constraints/constraint_type.h"

namespace constraints {

// Keeps the twist of body B about body A's twist axis inside an angular range.
class Twist final : public IConstraint,
                    public DampedSpringMixin<Twist>,
                    public InverseMassWeightsMixin<Twist>,
                    public TwoBodyConstraintMixin<Twist> {
 public:
  void readJson(const JsonValue& object, const Blackboard& blackboard);
  static void addSchema(JsonDocument& document);
  bool isValid() const override;
  void prepare(float inverseTimeStep) override;
  void project(float inverseTimeStep) override;

  float twistMinWrapped = 0.0f;
  float twistMaxWrapped = 0.0f;
  float forbiddenArc = 6.2831855f;
  glm::vec3 localTwistAxisBodyA{0.0f};
  glm::vec3 localSwingAxisBodyA{0.0f};
  // Zero when the twist and swing axes span no plane: the twist is then undefined.
  glm::vec3 referenceAxisBodyA{0.0f};
  glm::vec3 localSwingAxisBodyB{0.0f};
  float maxSoftness = 0.0f;
  float interpAngularRange = 0.0f;
  glm::vec3 angularAccumulators[2]{glm::vec3(0.0f), glm::vec3(0.0f)};
};

}  // namespace constraints
