#pragma once

#include <cstdint>
#include <vector>

#include "direct_renderer/room_parameters.h"

namespace KyxHQ {

// Casts one ray: origin (host units and axes), direction (host axes), and fills the
// hit point, the hit normal and four band reflections; hit and normal stay zero
// for a miss.
using RaycastCallback = void (*)(const float origin[3], const float direction[3], float hit[3], float normal[3],
                                 float bands[4], void* userData);

// Estimates the listener's box room from a ring cache of rays cast around it and
// smooths the estimate over time into the block the renderer uses.
class RoomAnalyzer {
 public:
  RoomAnalyzer();

  // One step: cast the step's rays, estimate, smooth, take over the context's clutter.
  void update(const float listener[3], float elapsedSeconds);
  void castRays(const float listener[3], float elapsedSeconds);
  void castRay(const float origin[3], const float direction[3], float hit[3], float normal[3], float bands[4]) const;
  void estimateRoom(const float listener[3]);
  // Marks the smoothed room dirty only when its extents or reflections changed: its
  // derived acoustics do not follow its position.
  void interpolateRoom(const float listener[3], float elapsedSeconds);
  // Grows (discarding the cached rays) or shrinks (keeping them) the ray cache.
  void setRayCacheSize(std::int32_t count);

  bool active = false;
  RaycastCallback raycast = nullptr;
  void* userData = nullptr;
  RoomParameters estimate;
  RoomParameters smoothed;
  std::vector<float> hitPositions, hitNormals, directions, hitBands, facing;
  std::vector<std::int32_t> wallIndex;
  std::int32_t nextSlot = 0;
  float maxWallDistance = 50;
  float raysPerSecond = 256;
  float interpolationSpeed = 0.9f;
  std::int32_t cacheSize = 512;
  // Of the owning context: metres per host unit and its four clutter factors (none:
  // the smoothed room keeps its own).
  float unitScale = 1;
  const float* contextClutter = nullptr;

 private:
  std::int32_t castInto(std::int32_t slot, const float origin[3], const float direction[3]);
  void randomDirection(float out[3]);
  std::uint32_t random_ = 1;
};

}  // namespace KyxHQ
