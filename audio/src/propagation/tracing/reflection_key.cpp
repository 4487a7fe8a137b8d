#include "propagation/tracing/reflection_key.h"

#include <cmath>

#include "propagation/propagation_snapshot.h"
#include "propagation/tracing/object_reference.h"
#include "propagation/vector_math.h"

namespace kyxa::tracing {
namespace {

// trunc(x), held to the 32-bit range (0 for NaN) so no value overflows the conversion.
std::int64_t truncated(float x) {
  if (!(std::fabs(x) < 2147483648.0f)) return std::isnan(x) ? 0 : x < 0.0f ? -2147483648ll : 2147483647ll;
  return std::int64_t(x);
}

// A component of the unit normal in nine levels: floor(4 (1 + c) + 0.5).
std::int64_t level(float c) { return truncated(std::floor(4.0f * (1.0f + c) + 0.5f)); }

}  // namespace

std::uint32_t reflectionKeyTerm(const PropagationSnapshot& snapshot, const SurfaceHit& surface, const float point[4],
                                const float normal[4]) {
  static const ObjectReference kUnplaced;
  const ObjectReference& placed =
      surface.reference < snapshot.objectReferences.size() ? snapshot.objectReferences[surface.reference] : kUnplaced;
  float w[4];
  float p[4];
  transformDirection(placed.worldToLocal, normal, w);
  prop::normalise3(w);
  transformPoint(placed.worldToLocal, point, p);
  const float d = -prop::dot3(w, p) * frameScale(placed) * snapshot.metresPerUnit;
  const std::int64_t plane = level(w[1]) * -887442657ll - truncated(2.0f * d) * 225113505ll +
                             level(w[2]) * 1713823229ll - level(w[0]) * 1918454973ll;
  return std::uint32_t(std::uint64_t(plane) * std::uint64_t(placed.objectId ^ 0xA0C0F28Fu));
}

}  // namespace kyxa::tracing
