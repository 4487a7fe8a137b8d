#pragma once

#include "constraints/constraint_type.h"

namespace constraints {

// Turns the pelvis about world up to follow the neck's facing, twisted by the hands.
class Pelvis final : public IConstraint, public DampedSpringMixin<Pelvis> {
 public:
  void readJson(const JsonValue& object, const Blackboard& blackboard);
  static void addSchema(JsonDocument& document);
  bool isValid() const override;
  void prepare(float inverseTimeStep) override;
  void project(float inverseTimeStep) override;

  glm::vec3 localUpPelvisBody{0.0f, 1.0f, 0.0f};
  glm::vec3 localForwardPelvisBody{0.0f, 0.0f, -1.0f};
  glm::vec3 localUpNeckBody{0.0f, 1.0f, 0.0f};
  glm::vec3 localForwardNeckBody{0.0f, 0.0f, -1.0f};
  float limbInfluence = 1.0f;
  float leftHandAngle = 0.0f;
  float rightHandAngle = 0.0f;
  BodyHandle pelvisBody;
  BodyHandle leftHandBody;
  BodyHandle rightHandBody;
  BodyHandle neckBody;
  glm::vec3 angularAccumulator{0.0f};
};

struct HandDirection {
  glm::vec3 direction{0.0f};
  float length = 0.0f;
  bool valid = false;
};
// Where a hand lies around the axis through the neck.
HandDirection handDirectionAround(const Body& hand, const Body& neck, const glm::vec3& axis);
// a up to whole turns, within half a turn of previous, kept within +-3 pi / 2.
float unwrapAngleNear(float a, float previous);

}  // namespace constraints
