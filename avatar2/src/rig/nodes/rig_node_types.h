#pragma once

namespace runtime_rig {

// Registers the rig value types, then the 23 rig node types, with the behaviour
// registries. The built-in value types must be registered first; a second call
// changes nothing.
void registerRigGraphTypes();
void registerRigNodeTypes();

}  // namespace runtime_rig
