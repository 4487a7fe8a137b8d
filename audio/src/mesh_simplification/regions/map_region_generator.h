#pragma once

#include <cstdint>
#include <vector>

#include "geometric/bvh.h"
#include "mesh_simplification/regions/scene_rays.h"
#include "mesh_simplification/regions/map_region.h"

namespace kyxa::math {

// Cuts a scene's free space into candidate boxes on a power-of-two grid, grows
// them and places their centres above the floor.
class MapRegionGenerator {
 public:
  struct Parameters {
    float minRegionSize = 1.0f;
    float maxRegionSize = 10.0f;
    float maxGrowSize = 10.0f;
    std::uint64_t maxDepth = 150;
    float down[3] = {0, -1, 0};
    float minFloorClearance = 1.0f;
    float maxFloorDistance = 3.0f;
    float listenerHeight = 1.5f;
    bool growBoxes = true;
    bool placeOnFloor = true;
    std::uint8_t subdivisionMode = 1;
  };
  using BoxList = std::vector<MapRegionBox>;

  static void generate(const Parameters& parameters, const SceneGeometry& scene, BoxList& boxes);
  static void subdivideScene(const Parameters& parameters, const SceneGeometry& scene, BoxList& boxes);
  static void growBoxes(const Parameters& parameters, const SceneGeometry& scene, BoxList& boxes);
  static void placeOnFloor(const Parameters& parameters, const SceneGeometry& scene, BoxList& boxes);
  static void appendBox(BoxList& boxes, Vec4 min, Vec4 max);
};

}  // namespace kyxa::math
