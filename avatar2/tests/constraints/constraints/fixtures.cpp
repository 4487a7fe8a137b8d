/*
 * Sets up the world the constraint tests run in. Bodies are created in a shared pool and entered
 * under an integer id in mappings kept on the blackboard, and a constraint is then built from JSON
 * by the factory registered for its type, which is handed that same blackboard.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include "core/math/quaternion.h"
#include "constraints/constraint_type.h"
#include "constraints/constraint_type_registry.h"

namespace constraint_fixtures {

ConstraintWorld::ConstraintWorld() : bodies(constraints::makePool<constraints::BodyCollection>()) {
  constraints::registerConstraintTypes();
  // The blackboard takes ownership, so this raw pointer is good for as long as the blackboard
  // lives.
  mappings = &blackboard.add(std::make_unique<constraints::JsonToBodyMappings>());
}

constraints::Body& ConstraintWorld::addBody(int id, const glm::vec3& position, float inverseMass,
                                                  const glm::quat& rotation) {
  constraints::BodyHandle handle = bodies->create();
  constraints::Body& made = *handle.get();
  made.centerOfMass = position;
  made.inverseMass = inverseMass;
  made.rotation = rotation;
  mappings->bodies[id] = handle;
  return made;
}

constraints::Body& ConstraintWorld::body(int id) const { return *mappings->findBody(id).get(); }

std::unique_ptr<constraints::IConstraint> ConstraintWorld::make(std::string_view json) const {
  constraints::JsonDocument document;
  std::string error;
  EXPECT_TRUE(constraints::parseConstraintSolverJson(json.data(), json.size(), document, error)) << error;
  const auto& registry = constraints::ConstraintTypeRegistry::instance();
  // The type text picks both schema and factory. The EXPECT checks record a failure but do not
  // return, so the factory is still called after a schema violation.
  const std::string_view type = constraints::readString(document, "/Type");
  EXPECT_TRUE(constraints::validateAgainstSchema(registry.findSchema(type)(), document, error)) << error;
  return registry.findFactory(type)(document, blackboard);
}

void ConstraintWorld::relax(constraints::IConstraint& constraint, float r) {
  constraint.prepare(r);
  constraint.project(r);
}

glm::quat about(const glm::vec3& axis, float angle) { return glm::angleAxis(angle, glm::normalize(axis)); }

}  // namespace constraint_fixtures
