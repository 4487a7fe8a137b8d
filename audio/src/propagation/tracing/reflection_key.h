#pragma once

#include <cstdint>

namespace kyxa {
struct PropagationSnapshot;
struct SurfaceHit;
}  // namespace kyxa

namespace kyxa::tracing {

// What a reflection adds to a walk's path key: the reflecting plane of the hit
// object in the object's own frame (its normal in nine levels per axis and its
// offset in half metres) mixed with the object's id, so the key names the plane
// wherever the object is placed. The point and the normal (facing the arriving
// ray) are in the world.
std::uint32_t reflectionKeyTerm(const PropagationSnapshot& snapshot, const SurfaceHit& surface, const float point[4],
                                const float normal[4]);

}  // namespace kyxa::tracing
