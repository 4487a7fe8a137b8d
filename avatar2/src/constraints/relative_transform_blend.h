/*
 * Declares a constraint that blends two end poses into a target for a third body, with one local
 * offset per end body.
 */
#pragma once

#include "constraints/constraint_type.h"

namespace constraints {

// Drives the interp body to a pose blended between poses fixed relative to the end bodies.
class RelativeTransformBlend final : public IConstraint,
                                     public DampedSpringMixin<RelativeTransformBlend>,
                                     public InterpConstraintMixin<RelativeTransformBlend> {
 public:
  void readJson(const JsonValue& object, const Blackboard& blackboard);
  static void addSchema(JsonDocument& document);
  bool isValid() const override;
  void prepare(float inverseTimeStep) override;
  void project(float inverseTimeStep) override;

  // Identity rotations and zero translations make the ends' own poses the blend inputs by default.
  glm::quat localRotationFromEndBodyA{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat localRotationFromEndBodyB{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localTranslationFromEndBodyA{0.0f};
  glm::vec3 localTranslationFromEndBodyB{0.0f};
  bool linearCorrectionEnabled = true;
  bool angularCorrectionEnabled = true;
  // One accumulator per step is enough, as a single body is corrected.
  glm::vec3 linearAccumulator{0.0f};
  glm::vec3 angularAccumulator{0.0f};
};

}  // namespace constraints
