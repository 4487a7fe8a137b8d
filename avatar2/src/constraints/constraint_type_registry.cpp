/*
 * Looks up a constraint type's factory and schema getter by name, in two maps that
 * registerConstraintType fills together.
 */
#include "constraints/constraint_type_registry.h"

#include "core/memory/allocator.h"

namespace constraints {

ConstraintTypeRegistry& ConstraintTypeRegistry::instance() {
  // Filled once and kept until the process ends, outside the leak accounting.
  static ConstraintTypeRegistry* registry = [] {
    // Covers just the registry object; entries added later open their own scope.
    mem::UntrackedScope untracked;
    return new ConstraintTypeRegistry();
  }();
  return *registry;
}

void ConstraintTypeRegistry::registerConstraintType(std::string_view name, ConstraintFactory factory,
                                                    ConstraintSchemaGetter schema) {
  mem::UntrackedScope untracked;
  // Registering a name again replaces its earlier factory and schema getter.
  factories_[std::string(name)] = factory;
  schemas_[std::string(name)] = schema;
}

ConstraintFactory ConstraintTypeRegistry::findFactory(std::string_view name) const {
  auto found = factories_.find(std::string(name));
  // Null for an unknown name, so test the result before calling it.
  return found == factories_.end() ? nullptr : found->second;
}

ConstraintSchemaGetter ConstraintTypeRegistry::findSchema(std::string_view name) const {
  auto found = schemas_.find(std::string(name));
  return found == schemas_.end() ? nullptr : found->second;
}

}  // namespace constraints
