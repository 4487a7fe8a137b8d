/*
 * Turns a type id into text, preferring the name recorded in the type table and falling back to
 * the raw number and system.
 */
#include "core/dyno/type_text.h"

#include "core/dyno/name_registry.h"
#include "core/dyno/type_table.h"

namespace dyno {
namespace {

const char* systemName(SystemId system) {
  switch (system) {
    case SystemId::Invalid: return "invalid";
    case SystemId::Dyno: return "dyno";
    case SystemId::Math: return "math";
    case SystemId::Behavior: return "behavior";
    case SystemId::SdkCpp: return "sdk_cpp";
  }
  return "system_id_out_of_range";
}

}  // namespace

std::string toString(SystemTypeId id) {
  // Type numbers repeat between systems, so only a dyno id may be looked up in the table; number 1
  // of sdk_cpp is a different type.
  if (id.systemId == SystemId::Dyno) {
    if (const Type* type = tryGetType(id.typeId)) {
      const NameEntry& entry = names().entry(type->nameId());
      return std::string(entry.name, entry.length);
    }
  }
  return "{\"typeId\": " + std::to_string(indexOf(id.typeId)) + ", \"systemId\": " +
         systemName(id.systemId) + "}";
}

}  // namespace dyno
