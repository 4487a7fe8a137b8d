/*
 * Keeps a snapshot's internal pointers aimed at its own lists, both after a copy and after its
 * lists have grown. Indices are what survives either event; linkShapes derives the pointers from
 * them again.
 */
#include "propagation/update_snapshot.h"

#include <new>

#include "propagation/propagation_state.h"

namespace kyxa {

void PropagationSnapshot::linkShapes() {
  for (auto* list : {&listenerPrimitives, &sourcePrimitives, &virtualSourcePrimitives}) {
    for (ObjectPrimitive& primitive : *list) {
      // The sampling function tells which list dataIndex counts in; anything but the mesh sampler
      // is taken as a sphere.
      primitive.data = primitive.sample == sampleMeshSurface ? static_cast<const void*>(&meshes[primitive.dataIndex])
                                                             : static_cast<const void*>(&spheres[primitive.dataIndex]);
    }
  }
  const auto first = [](std::vector<ObjectPrimitive>& list, const PointEntry& entry) {
    // An entry without shapes gets null, so its index is never applied to a list that may be
    // empty.
    return entry.primitiveCount ? &list[entry.firstPrimitiveIndex] : nullptr;
  };
  for (ListenerEntry& entry : listeners) entry.primitives = first(listenerPrimitives, entry);
  for (SourceEntry& entry : sources) entry.primitives = first(sourcePrimitives, entry);
  for (SourceEntry& entry : virtualSources) entry.primitives = first(virtualSourcePrimitives, entry);
}

void takeUpdateSnapshot(PropagationState& state) {
  PropagationSnapshot& update = state.update;
  const PropagationSnapshot& publish = state.publish;
  try {
    update = publish;
  } catch (const std::bad_alloc&) {  // the update stage then works on nothing
    update.listeners.clear();
    update.virtualSources.clear();
    update.virtualSourcePrimitives.clear();
    update.activeGroups.clear();
  }
  // The copied pointer still holds the publish side's address; a medium stored elsewhere stays
  // shared.
  if (publish.medium == &publish.sceneMedium) update.medium = &update.sceneMedium;
  update.linkShapes();
}

}  // namespace kyxa
