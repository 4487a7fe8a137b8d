#pragma once

#include "kyxAvatar2/kyxAvatar2_Entity.h"

namespace avatar::runtime_rig {
class IRtRigFacet;
}
namespace avatar::streaming {
class IStreaming;
}
namespace avatar::behavior::system {
class IBehaviorSystem;
}
namespace input {
class IInput;
}

namespace entities {

// What building an entity needs: the host's record and the facets its components use.
struct EntityCreationContext {
  kyxAvatar2EntityCreateInfo info;
  avatar::runtime_rig::IRtRigFacet& rig;
  avatar::streaming::IStreaming& streaming;
  avatar::behavior::system::IBehaviorSystem& behaviorSystem;
  input::IInput& input;
};

}  // namespace entities
