#pragma once

#include <memory>

#include "constraints/constraint.h"
#include "constraints/mixins.h"
#include "constraints/schema_builders.h"

namespace constraints {

// The factory of a constraint type: a new constraint read from its JSON object.
template <typename T>
std::unique_ptr<IConstraint> makeConstraint(const JsonValue& object, const Blackboard& blackboard) {
  auto constraint = std::make_unique<T>();
  constraint->readJson(object, blackboard);
  return constraint;
}

// The compiled schema of a constraint type, built on first use and never destroyed.
template <typename T>
const SchemaDocument& constraintSchema() {
  static const SchemaDocument* const schema = [] {
    JsonDocument document;
    makeConstraintTypeSchema(document);
    T::addSchema(document);
    return compileSchema(document).release();
  }();
  return *schema;
}

// Registers the twelve constraint types with the process's registry.
void registerConstraintTypes();

}  // namespace constraints
