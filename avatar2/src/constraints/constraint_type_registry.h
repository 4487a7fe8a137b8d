/*
 * Maps a type name to two plain function pointers, one building a constraint from JSON and one
 * returning its schema, so callers need not know the concrete type.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "constraints/constraint.h"
#include "constraints/constraint_json.h"

namespace constraints {

class Blackboard;

using ConstraintFactory = std::unique_ptr<IConstraint> (*)(const JsonValue& object, const Blackboard& blackboard);
using ConstraintSchemaGetter = const SchemaDocument& (*)();

// The constraint types by registration name, one registry for the process.
class ConstraintTypeRegistry {
 public:
  static ConstraintTypeRegistry& instance();

  void registerConstraintType(std::string_view name, ConstraintFactory factory, ConstraintSchemaGetter schema);
  ConstraintFactory findFactory(std::string_view name) const;
  ConstraintSchemaGetter findSchema(std::string_view name) const;

 private:
  // Has the same keys as schemas_, because registerConstraintType is what writes both.
  std::unordered_map<std::string, ConstraintFactory> factories_;
  std::unordered_map<std::string, ConstraintSchemaGetter> schemas_;
};

}  // namespace constraints
