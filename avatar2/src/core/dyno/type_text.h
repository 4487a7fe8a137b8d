#pragma once

#include <string>

#include "core/dyno/ids.h"

namespace dyno {

// The type's name for a dyno type of the domain; otherwise the record form
// {"typeId": N, "systemId": system name}, whose system name is not quoted.
std::string toString(SystemTypeId id);

}  // namespace dyno
