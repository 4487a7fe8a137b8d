#include "rig/rt_rig_facet.h"

#include "core/memory/allocator.h"
#include "rig/nodes/rig_node_types.h"

namespace avatar::runtime_rig {

void RtRigFacet::registerTypes() {
  // The registries keep what they are given until the process ends.
  mem::UntrackedScope untracked;
  ::runtime_rig::registerRigGraphTypes();
}

}  // namespace avatar::runtime_rig
