#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>

namespace kyxa {

// When a scene's hierarchy is built again or refitted, with its own timer and the
// scene's object count at its last timed rebuild.
struct HierarchyRefresh {
  float sinceRebuild = FLT_MAX;
  std::uint32_t objectCount = 0;
  bool dirty = false;

  // Rebuild at the interval or when the scene's object count changed; otherwise,
  // when the hierarchy has nodes, rebuild when its source's count changed or it is
  // dirty, else refit, and age by the step. Answers the build's success (true for a
  // refit or a hierarchy left alone).
  template <class Hierarchy>
  bool apply(Hierarchy& hierarchy, float elapsed, std::uint32_t sceneObjects, float interval) {
    if (sinceRebuild >= interval || sceneObjects != objectCount) {
      objectCount = sceneObjects;
      sinceRebuild = 0.0f;
      return rebuild(hierarchy);
    }
    bool ready = true;
    if (hierarchy.built()) {
      if (hierarchy.sourceCount() != hierarchy.builtCount() || dirty)
        ready = rebuild(hierarchy);
      else
        hierarchy.refit();
    }
    sinceRebuild += elapsed;
    return ready;
  }

 private:
  template <class Hierarchy>
  bool rebuild(Hierarchy& hierarchy) {
    dirty = false;
    return hierarchy.build();
  }
};

}  // namespace kyxa
