#pragma once

#include <cstddef>

#include "core/dyno/ids.h"
#include "core/dyno/type.h"

namespace dyno {

// The record of the number; the caller guarantees that the number exists.
Type& getType(TypeID number);
// The record of the number, or null when the number is not below the type count.
Type* tryGetType(TypeID number);
std::size_t typeCount();
// The type the type-name map gives for the name, or null.
Type* typeOfName(NameId name);
// Finds the name without interning it, then its type.
Type* findTypeByName(const char* name, std::size_t length);

// Appends the record, whose number must be the type count, and maps its name to it,
// replacing an earlier mapping of that name. Null when every number is taken.
Type* addType(Type&& type);
void reserveTypes(std::size_t more);

}  // namespace dyno
