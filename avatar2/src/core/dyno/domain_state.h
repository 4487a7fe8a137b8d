#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/dyno/field_keys.h"
#include "core/dyno/ids.h"
#include "core/dyno/name_registry.h"
#include "core/dyno/string_builder.h"
#include "core/dyno/type.h"

namespace dyno {

// The process-wide tables of the domain. They exist between initialisation and
// shutdown; the accessors throw DomainNotInitialized outside that time.
struct DomainState {
  using StringBuilders = std::unordered_map<TypeID, std::unique_ptr<IStringBuilder>>;

  bool up = false;
  std::vector<Type> types;
  std::optional<NameRegistry> names;
  std::optional<FieldKeys> keys;
  std::optional<std::unordered_map<NameId, TypeID>> typeNameMap;
  std::optional<StringBuilders> builders;
  std::function<bool()> onShutdown;

  NameRegistry& nameRegistry();
  FieldKeys& fieldKeys();
  std::unordered_map<NameId, TypeID>& typeNames();
  StringBuilders& stringBuilders();

  // Destroys the type-name map, the types, the field keys and the names, in this
  // order; answers whether types, field keys and names all existed.
  bool destroyTables();
};

DomainState& domainState();

}  // namespace dyno
