/*
 * Keeps a smoothed box and mean surface properties around an object from a few rays per call. Each
 * ray is filed in a ring of records for the axis side it points at, and the median coordinate of
 * each ring places that side of the box. The history, the next icosahedron face and the smoothed
 * result persist in the caller's RoomEstimate between calls. The previous box decides which side a
 * ray belongs to, so the extents are read before the new box is blended in.
 */
#include "propagation/room_estimate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "mesh_simplification/regions/icosahedron.h"
#include "propagation/emission_sampling.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

// A starting point and direction in the entry's frame: on its shapes as the emission
// sampler draws them, else on its sphere with the next icosahedron face.
void sampleStratified(const PointEntry& entry, std::uint32_t& stratum, Random& random, float point[4],
                      float direction[4]) {
  if (entry.primitiveCount > 0 && entry.primitives) {
    float weight[4], density, areaDensity;
    sampleEmission(entry, random, point, direction, weight, &density, &areaDensity);
    return;
  }
  // The stored stratum reaches 20 after the last face and wraps here, so 20 draws in a row cover
  // every face once.
  const std::uint32_t face = stratum < 20 ? stratum : 0;
  stratum = face + 1;
  const math::Vec4 drawn = math::sampleIcosahedronDirection(face, random);
  direction[0] = drawn.x, direction[1] = drawn.y, direction[2] = drawn.z, direction[3] = 0.0f;
  for (int i = 0; i < 3; ++i) point[i] = entry.localCentre[i] + entry.radius * direction[i];
  point[3] = 0.0f;
}

}  // namespace

// Only the index row is partially sorted; the records stay in place, so the ring's write position
// remains valid. The first n entries of the row are always a permutation of 0 to n - 1, which lets
// n grow without resetting the row.
float RoomHitHistory::median(std::uint32_t side) {
  const std::uint32_t n = count[side];
  // These extremes lose against the object's bounds in the fmin and fmax of updateRoomEstimate, so
  // an unseen side falls back to the bounds.
  if (n == 0) return (side & 1u) ? -FLT_MAX : FLT_MAX;
  std::uint32_t* row = order[side];
  const auto coordinate = [&](std::uint32_t index) { return records[side][index][3]; };
  std::nth_element(row, row + n / 2, row + n,
                   [&](std::uint32_t x, std::uint32_t y) { return coordinate(x) < coordinate(y); });
  return coordinate(row[n / 2]);
}

void updateRoomEstimate(const PointEntry& entry, const float boundsMin[4], const float boundsMax[4],
                        const PropagationSnapshot& snapshot, Random& random, float dt, RoomEstimate& estimate) {
  RoomHitHistory& history = estimate.history;
  int rays = 1;
  if (!history.started) {
    history.started = true;
    for (auto& row : history.order)
      for (std::uint32_t i = 0; i < RoomHitHistory::kPerSide; ++i) row[i] = i;
    rays = 20;
  }
  float h[4];
  for (int i = 0; i < 4; ++i) h[i] = estimate.maximum[i] - estimate.minimum[i];
  // Without a box yet, equal weights compare the bare direction components.
  if (h[0] == 0.0f && h[1] == 0.0f && h[2] == 0.0f && h[3] == 0.0f) h[0] = h[1] = h[2] = h[3] = 1.0f;
  // Scaling by the inverse extents picks the side a ray would meet first from the box centre. With
  // extents 10, 2, 10 and direction (0.8, 0.6, 0) the products are 0.08 and 0.3, so y wins
  // although x is larger.
  for (float& lane : h) lane = lane > 0.0f ? 1.0f / lane : lane;
  const float u = snapshot.unitsPerMetre;
  for (int ray = 0; ray < rays; ++ray) {
    float point[4], local[4];
    sampleStratified(entry, estimate.stratum, random, point, local);
    RayQuery query;
    entry.toWorld(point, query.origin);
    query.origin[3] = 0.0f;
    float direction[4];
    entry.toWorldDirection(local, direction);
    direction[3] = 0.0f;
    prop::normalise3(direction);
    for (int i = 0; i < 4; ++i) query.direction[i] = direction[i];
    query.minimum = 1e-4f * u;
    query.maximum = FLT_MAX;
    SurfaceHit surface;
    if (snapshot.caster.castNearest) snapshot.caster.castNearest(snapshot.caster.context, query, surface);
    std::uint32_t axis = 0;
    for (std::uint32_t a = 1; a < 3; ++a) {
      if (std::fabs(direction[a] * h[a]) > std::fabs(direction[axis] * h[axis])) axis = a;
    }
    const std::uint32_t side = 2 * axis + (direction[axis] >= 0.0f ? 1 : 0);
    const bool hit = query.hitIndex >= 0;
    // The cast leaves the hit distance in the query's maximum; a miss is recorded as a fully
    // absorbing, fully scattering surface 10 metres away.
    const float reach = hit ? query.maximum : 10.0f * u;
    float* record = history.records[side][history.next[side]];
    for (int i = 0; i < 3; ++i) record[i] = direction[i];
    record[3] = query.origin[axis] + reach * direction[axis];
    for (int b = 0; b < 4; ++b) {
      record[4 + b] = hit ? surface.reflectance[b] : 0.0f;
      record[8 + b] = hit ? surface.scattering[b] : 1.0f;
    }
    // Once 15 records exist, this overwrites the oldest one.
    history.next[side] = (history.next[side] + 1) % RoomHitHistory::kPerSide;
    history.count[side] = std::min(history.count[side] + 1, RoomHitHistory::kPerSide);
  }
  float box[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  for (std::uint32_t a = 0; a < 3; ++a) {
    box[0][a] = std::fmin(history.median(2 * a), boundsMin[a]);
    box[1][a] = std::fmax(history.median(2 * a + 1), boundsMax[a]);
  }
  box[0][3] = std::fmin(0.0f, boundsMin[3]);
  box[1][3] = std::fmax(0.0f, boundsMax[3]);
  float reflectance[4] = {0, 0, 0, 0}, scattering[4] = {0, 0, 0, 0};
  std::uint32_t records = 0;
  for (std::uint32_t s = 0; s < 6; ++s) {
    for (std::uint32_t i = 0; i < history.count[s]; ++i, ++records) {
      for (int b = 0; b < 4; ++b) {
        reflectance[b] += history.records[s][i][4 + b];
        scattering[b] += history.records[s][i][8 + b];
      }
    }
  }
  for (int b = 0; b < 4 && records; ++b) {
    reflectance[b] /= float(records);
    scattering[b] /= float(records);
  }
  bool empty = true;
  // An estimate that is still all zero takes the new values whole instead of growing out of the
  // origin.
  for (int i = 0; i < 4; ++i) empty = empty && estimate.minimum[i] == 0.0f && estimate.maximum[i] == 0.0f;
  // A dt of 0.5 keeps about 46% of the old value and a dt of 3 keeps 1%, so the smoothing does not
  // depend on the call rate.
  const float w = empty ? 0.0f : std::pow(0.01f, dt / 3.0f);
  for (int i = 0; i < 4; ++i) {
    estimate.minimum[i] = w * estimate.minimum[i] + (1.0f - w) * box[0][i];
    estimate.maximum[i] = w * estimate.maximum[i] + (1.0f - w) * box[1][i];
    estimate.reflectance[i] = w * estimate.reflectance[i] + (1.0f - w) * reflectance[i];
    estimate.scattering[i] = w * estimate.scattering[i] + (1.0f - w) * scattering[i];
  }
}

}  // namespace kyxa
