/*
 * Follows a ray to a target through the surfaces in between and multiplies up what each band
 * keeps. A false answer means that too little is left or that the casts ran out, and the bands
 * then hold a partial product. The caller's ray is used up on the way.
 */
#include <cmath>

#include "propagation/direct_response.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

constexpr int kMaximumCasts = 20;
constexpr float kStopped = 1e-6f;

float bandSum(const float v[4]) { return v[0] + v[1] + v[2] + v[3]; }

}  // namespace

bool PropagationSnapshot::transmission(RayQuery& ray, const float target[4], float offset, float bands[4],
                                       std::uint32_t& flags) const {
  for (int b = 0; b < 4; ++b) bands[b] = 1.0f;
  int crossed = 0;
  for (int cast = 0;; ++cast) {
    if (cast == kMaximumCasts) return false;
    SurfaceHit surface;
    // Reset before each cast, so that a missing caster or a miss reads as a free way.
    ray.hitIndex = -1;
    if (caster.castNearest) caster.castNearest(caster.context, ray, surface);
    if (ray.hitIndex < 0) {
      if (cast == 0) flags |= DirectResponse::kClearPath;
      break;
    }
    ++crossed;
    for (int b = 0; b < 4; ++b) {
      const float t = surface.transmission[b] > 0.0f ? surface.transmission[b] : 0.0f;
      // A closed body is crossed twice, going in and coming out, so each side takes the root: 0.25
      // becomes 0.5 * 0.5.
      bands[b] *= surface.closedBody ? std::sqrt(t) : t;
    }
    if (bandSum(bands) < kStopped) return false;
    float toTarget[4];
    for (int i = 0; i < 3; ++i) {
      // Relies on the cast having left the hit distance in ray.maximum.
      ray.origin[i] += ray.maximum * ray.direction[i];
      toTarget[i] = target[i] - ray.origin[i];
    }
    toTarget[3] = 0.0f;
    const float remaining = prop::normalise3(toTarget);
    for (int i = 0; i < 4; ++i) ray.direction[i] = toTarget[i];
    ray.minimum = offset;
    ray.maximum = remaining - 2.0f * offset;
    ray.mask = 2;
  }
  if (bandSum(bands) < kStopped) return false;
  if (crossed > 0) flags |= DirectResponse::kTransmittedPath;
  return true;
}

}  // namespace kyxa
