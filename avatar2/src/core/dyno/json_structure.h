#pragma once

#include <jansson.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/dyno/blob.h"
#include "core/dyno/ids.h"
#include "core/dyno/json_fields.h"
#include "core/dyno/type.h"

namespace dyno {

// One structure while it is read.
struct TypeDescription {
  TypeID number = TypeID::None;
  NameId nameId = kNoId;
  std::uint16_t size = 0;
  std::uint16_t alignment = 1;
  std::vector<PendingField> fields;
  std::vector<std::uint16_t> offsets;
  Blob defaultValue;
};

}  // namespace dyno

namespace dyno::json {

// Reads the fields value of a structure (an array of field objects or an object of
// members); none when a field failed it, with the failure logged.
std::optional<TypeDescription> readStructure(const json_t* fields, NameId name, TypeID number);
// Creates the type; null when every type number is taken.
Type* createType(TypeDescription&& description);

}  // namespace dyno::json
