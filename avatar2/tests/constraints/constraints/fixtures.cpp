#include "fixtures.h"

#include <gtest/gtest.h>

#include "core/math/quaternion.h"
#include "constraints/constraint_type.h"
#include "constraints/constraint_type_registry.h"

namespace constraint_fixtures {

ConstraintWorld::ConstraintWorld() : bodies(constraint_solver::makePool<constraint_solver::BodyCollection>()) {
  constraint_solver::registerConstraintTypes();
  mappings = &blackboard.add(std::make_unique<constraint_solver::JsonToBodyMappings>());
}

constraint_solver::Body& ConstraintWorld::addBody(int id, const glm::vec3& position, float inverseMass,
                                                  const glm::quat& rotation) {
  constraint_solver::BodyHandle handle = bodies->create();
  constraint_solver::Body& made = *handle.get();
  made.centerOfMass = position;
  made.inverseMass = inverseMass;
  made.rotation = rotation;
  mappings->bodies[id] = handle;
  return made;
}

constraint_solver::Body& ConstraintWorld::body(int id) const { return *mappings->findBody(id).get(); }

std::unique_ptr<constraint_solver::IConstraint> ConstraintWorld::make(std::string_view json) const {
  constraint_solver::JsonDocument document;
  std::string error;
  EXPECT_TRUE(constraint_solver::parseConstraintSolverJson(json.data(), json.size(), document, error)) << error;
  const auto& registry = constraint_solver::ConstraintTypeRegistry::instance();
  const std::string_view type = constraint_solver::readString(document, "/Type");
  EXPECT_TRUE(constraint_solver::validateAgainstSchema(registry.findSchema(type)(), document, error)) << error;
  return registry.findFactory(type)(document, blackboard);
}

void ConstraintWorld::relax(constraint_solver::IConstraint& constraint, float r) {
  constraint.prepare(r);
  constraint.project(r);
}

glm::quat about(const glm::vec3& axis, float angle) { return glm::angleAxis(angle, glm::normalize(axis)); }

}  // namespace constraint_fixtures
