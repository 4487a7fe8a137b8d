#pragma once

#include "constraints/constraint_type.h"

namespace constraints {

// An analytic two-bone limb between a root body and an end body.
class TwoBone final : public IConstraint, public DampedSpringMixin<TwoBone> {
 public:
  void readJson(const JsonValue& object, const Blackboard& blackboard);
  static void addSchema(JsonDocument& document);
  bool isValid() const override;
  void prepare(float inverseTimeStep) override;
  void project(float inverseTimeStep) override;

  BodyHandle rootBody;
  BodyHandle upperBody;
  BodyHandle lowerBody;
  BodyHandle endBody;
  glm::vec3 upperConnectionInRootSpace{0.0f};
  glm::vec3 rootConnectionInUpperSpace{0.0f};
  glm::vec3 lowerConnectionInUpperSpace{0.0f};
  glm::vec3 upperConnectionInLowerSpace{0.0f};
  glm::vec3 endConnectionInLowerSpace{0.0f};
  glm::vec3 lowerConnectionInEndSpace{0.0f};
  glm::vec3 localRootForwardAxis{0.0f, 0.0f, -1.0f};
  glm::vec3 localUpperForwardAxis{0.0f, 0.0f, -1.0f};
  glm::vec3 localLowerForwardAxis{0.0f, 0.0f, -1.0f};
  glm::vec3 localEndForwardAxis{0.0f, 0.0f, -1.0f};
  glm::vec3 upperForwardPerpendicular{0.0f};
  glm::vec3 lowerForwardPerpendicular{0.0f};
  float twistInterpFactor = 0.0f;
  float maxHingeAngle = 3.1415927f;
  float minReach = 0.0f;
  float maxReach = 0.0f;
  glm::vec3 upperBoneDirection{1.0f, 0.0f, 0.0f};
  glm::vec3 lowerBoneDirection{1.0f, 0.0f, 0.0f};
  float upperLength = 0.0f;
  float lowerLength = 0.0f;
  float hingeAccumulator = 0.0f;
  glm::vec3 reachDirection{0.0f, -1.0f, 0.0f};
  glm::vec3 twistHint{1.0f, 0.0f, 0.0f};
};

// The inverse mass of a body turned about a pivot at distance lever from its centre.
float pivotInverseMass(const Body& body, float lever);

}  // namespace constraints
