/*
 * Declares a two-body constraint whose local offsets are expressed in body B's frame and whose
 * accumulators persist between prepare calls.
 */
#pragma once

#include "constraints/constraint_type.h"

namespace constraints {

// Drives body A to a pose fixed relative to body B.
class RelativeTransform final : public IConstraint,
                                public DampedSpringMixin<RelativeTransform>,
                                public InverseMassWeightsMixin<RelativeTransform>,
                                public TwoBodyConstraintMixin<RelativeTransform> {
 public:
  void readJson(const JsonValue& object, const Blackboard& blackboard);
  static void addSchema(JsonDocument& document);
  bool isValid() const override;
  void prepare(float inverseTimeStep) override;
  void project(float inverseTimeStep) override;

  // W comes first, so this is the identity: A takes B's rotation unless told otherwise.
  glm::quat localRotationFromBodyB{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localTranslationFromBodyB{0.0f};
  bool linearCorrectionEnabled = true;
  bool angularCorrectionEnabled = true;
  // Index 0 belongs to body A and index 1 to body B, here and in the angular pair.
  glm::vec3 linearAccumulators[2]{glm::vec3(0.0f), glm::vec3(0.0f)};
  glm::vec3 angularAccumulators[2]{glm::vec3(0.0f), glm::vec3(0.0f)};
};

}  // namespace constraints
