#include "propagation/update_snapshot.h"

#include <new>

#include "propagation/propagation_state.h"

namespace kyxa {

void PropagationSnapshot::linkShapes() {
  std::size_t sphere = 0, mesh = 0;
  for (auto* list : {&listenerPrimitives, &sourcePrimitives}) {
    for (ObjectPrimitive& primitive : *list) {
      primitive.data = primitive.sample == sampleMeshSurface ? static_cast<const void*>(&meshes[mesh++])
                                                             : static_cast<const void*>(&spheres[sphere++]);
    }
  }
  for (ListenerEntry& entry : listeners)
    entry.primitives = entry.primitiveCount ? &listenerPrimitives[entry.firstPrimitiveIndex] : nullptr;
  for (SourceEntry& entry : sources)
    entry.primitives = entry.primitiveCount ? &sourcePrimitives[entry.firstPrimitiveIndex] : nullptr;
}

void takeUpdateSnapshot(PropagationState& state) {
  PropagationSnapshot& update = state.update;
  const PropagationSnapshot& publish = state.publish;
  try {
    update = publish;
  } catch (const std::bad_alloc&) {  // the update stage then works on nothing
    update.listeners.clear();
    update.virtualSources.clear();
    update.activeGroups.clear();
  }
  if (publish.medium == &publish.sceneMedium) update.medium = &update.sceneMedium;
  update.linkShapes();
}

}  // namespace kyxa
