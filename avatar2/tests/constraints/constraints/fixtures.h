#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "constraints/body_collection.h"
#include "constraints/constraint.h"
#include "upper_body_rig.h"

namespace constraint_fixtures {

// Bodies made in code and constraints made from JSON through the registered factories.
class ConstraintWorld {
 public:
  ConstraintWorld();

  constraints::Body& addBody(int id, const glm::vec3& position, float inverseMass = 1.0f,
                                   const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  constraints::Body& body(int id) const;
  // The constraint of the JSON object text, checked against its type's schema first.
  std::unique_ptr<constraints::IConstraint> make(std::string_view json) const;
  // prepare, then one projection at inverse time step r.
  static void relax(constraints::IConstraint& constraint, float r = 0.0f);

  std::shared_ptr<constraints::BodyCollection> bodies;
  constraints::Blackboard blackboard;
  constraints::JsonToBodyMappings* mappings;
};

// A rotation of angle about axis.
glm::quat about(const glm::vec3& axis, float angle);

}  // namespace constraint_fixtures
