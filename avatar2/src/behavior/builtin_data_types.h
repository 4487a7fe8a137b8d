#pragma once

namespace avatar::behavior {

// Registers the built-in value types in their fixed order and fills their handles;
// runs at every start of the behaviour library (a later start reuses the records).
void registerBuiltinDataTypes();

}  // namespace avatar::behavior
