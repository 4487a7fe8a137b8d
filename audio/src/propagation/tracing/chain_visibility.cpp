/*
 * Tests whether a solved chain can be walked without striking the scene, and bundles the steps
 * that make a chain valid for an end point. refine solves the apexes, classifies the end point and
 * then calls checkVisibility, which casts one ray per segment with the apexes moved off their
 * edges.
 */
#include <cmath>

#include "propagation/propagation_snapshot.h"
#include "propagation/tracing/diffraction_path.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

// True when the segment from one point to another is clear of the scene.
bool clear(const PropagationSnapshot& snapshot, const float from[4], const float to[4], float offset, float* dir) {
  RayQuery ray;
  for (int i = 0; i < 4; ++i) ray.origin[i] = from[i], ray.direction[i] = to[i] - from[i];
  ray.origin[3] = ray.direction[3] = 0.0f;
  const float distance = prop::normalise3(ray.direction);
  if (dir) {
    for (int i = 0; i < 4; ++i) dir[i] = ray.direction[i];
  }
  ray.minimum = offset;
  // Both ends are held back from the surfaces they touch: with an offset of 0.01 and a distance of
  // 5, the ray covers 0.01 to 4.98.
  ray.maximum = distance - 2.0f * offset;
  SurfaceHit surface;
  snapshot.caster.castNearest(snapshot.caster.context, ray, surface);
  return ray.hitIndex < 0;
}

}  // namespace

bool DiffractionPath::checkVisibility(const PropagationSnapshot& snapshot, const float endPoint[4], float rayOffset,
                                      float metre, float direction[4]) const {
  const float base = 0.01f * metre;
  if (!(metre >= base)) return false;
  // With metre = 1 the offsets run 0.01, 0.02, 0.04 and so on to 0.64, seven attempts at most;
  // 1.28 would pass one metre.
  for (float offset = base;; offset *= 2.0f) {
    float d[4] = {endPoint[0], endPoint[1], endPoint[2], 0.0f};
    bool open = true;
    for (std::uint32_t i = count; i-- > 0 && open;) {
      const DiffractionVertex& v = vertices[i];
      float q[4];
      for (int k = 0; k < 4; ++k) q[k] = v.apex[k] + offset * v.wedgeNormal[k];
      q[3] = 0.0f;
      open = clear(snapshot, q, d, rayOffset, nullptr);
      // The next segment ends at this same moved point, so the tested path stays joined.
      for (int k = 0; k < 4; ++k) d[k] = q[k];
    }
    if (open && clear(snapshot, start, d, rayOffset, direction)) return true;
    if (!(metre >= 2.0f * offset)) return false;
  }
}

std::uint32_t DiffractionPath::refine(const PropagationSnapshot& snapshot, const float endPoint[4], float rayOffset,
                                      float metre, float direction[4]) {
  // checkVisibility reads the apexes, so they are solved first; they stay changed even when the
  // result is 0.
  solveApexes(endPoint, metre);
  const std::uint32_t validity = validityClass(endPoint, metre, 0.1f * metre);
  if (validity == 0 || !checkVisibility(snapshot, endPoint, rayOffset, metre, direction)) return 0;
  return validity;
}

}  // namespace kyxa
