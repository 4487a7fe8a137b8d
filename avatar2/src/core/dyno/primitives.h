#pragma once

#include <cstdint>

#include "core/dyno/ids.h"
#include "core/dyno/type.h"

namespace dyno {

// Creates the fourteen primitive types in a fresh domain, with their conversions,
// holder adapters and string builders. Always answers true.
bool registerPrimitives();
// Appends a primitive record whose number and name id are the number.
Type* createPrimitiveType(TypeID number, std::uint16_t size, std::uint16_t alignment);

}  // namespace dyno
