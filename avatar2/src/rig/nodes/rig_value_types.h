#pragma once

namespace runtime_rig {

// Registers the ten value types that name the rig's compile-time references
// ("rigGraphTransformRef" … "rigGraphConstFloatRef") with their copies, the float
// references' equality and the conversions to the plain value types. Registering again
// keeps the descriptors and installs the same functions on them.
void registerRigGraphValueTypes();

}  // namespace runtime_rig
