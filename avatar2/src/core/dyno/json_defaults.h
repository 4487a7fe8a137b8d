#pragma once

#include <jansson.h>

#include <cstddef>
#include <cstdint>

#include "core/dyno/type.h"

namespace dyno::json {

// Reads a default value into count elements of the type starting at data.
void readDefault(const json_t* value, std::byte* data, const Type& type, std::uint16_t count);
// Reads an object's members, by field name, into one value of the type.
void readObjectByFieldNames(const json_t* object, const Type& type, std::byte* data);

}  // namespace dyno::json
