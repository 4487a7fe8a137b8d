/*
 * Holds the single set of domain tables and guards access to them. An accessor throws while its
 * table is absent, and the tear-down empties the tables but keeps the state object for a later
 * start.
 */
#include "core/dyno/domain_state.h"

#include "core/dyno/domain_error.h"
#include "platform/no_destructor.h"

namespace dyno {
namespace {

template <typename T>
T& require(std::optional<T>& table) {
  if (!table) throw DomainNotInitialized();
  return *table;
}

}  // namespace

NameRegistry& DomainState::nameRegistry() { return require(names); }
FieldKeys& DomainState::fieldKeys() { return require(keys); }
std::unordered_map<NameId, TypeID>& DomainState::typeNames() { return require(typeNameMap); }
DomainState::StringBuilders& DomainState::stringBuilders() { return require(builders); }

bool DomainState::destroyTables() {
  // Judged before the resets, which would make it false. A table that exists but is empty counts
  // as missing.
  const bool complete = !types.empty() && keys && keys->size() != 0 && names && names->size() != 0;
  typeNameMap.reset();
  types = std::vector<Type>();
  keys.reset();
  names.reset();
  return complete;
}

// Never destroyed: a worker may still read the tables while the process exits.
DomainState& domainState() {
  static platform::NoDestructor<DomainState> state;
  return *state;
}

}  // namespace dyno
