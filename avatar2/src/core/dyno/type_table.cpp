/*
 * Keeps the domain's type records in a sequence indexed by type number, with a map from name id to
 * number beside it. A lookup by name goes through the map to the number and then to the record, so
 * both must be filled together, which addType does.
 */
#include "core/dyno/type_table.h"

#include "core/dyno/domain_state.h"
#include "core/dyno/name_registry.h"

namespace dyno {

Type& getType(TypeID number) { return domainState().types[indexOf(number)]; }

Type* tryGetType(TypeID number) {
  auto& types = domainState().types;
  return indexOf(number) < types.size() ? &types[indexOf(number)] : nullptr;
}

std::size_t typeCount() { return domainState().types.size(); }

Type* typeOfName(NameId name) {
  auto& map = domainState().typeNames();
  auto found = map.find(name);
  return found == map.end() ? nullptr : &getType(found->second);
}

Type* findTypeByName(const char* name, std::size_t length) {
  auto entry = names().find(name, length);
  return entry ? typeOfName(entry->id) : nullptr;
}

Type* addType(Type&& type) {
  auto& state = domainState();
  auto& map = state.typeNames();
  // A record is accepted only at the next free index: with 5 records present, number 5 is taken
  // and 4 or 6 is refused, so a number is also its record's position.
  if (state.types.size() >= kNoId || indexOf(type.number()) != state.types.size()) return nullptr;
  map.insert_or_assign(type.nameId(), type.number());
  return &state.types.emplace_back(std::move(type));
}

void reserveTypes(std::size_t more) {
  auto& state = domainState();
  state.types.reserve(state.types.size() + more);
  state.typeNames().reserve(state.typeNames().size() + more);
}

}  // namespace dyno
