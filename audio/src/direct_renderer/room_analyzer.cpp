/*
 * Estimates a box room around the listener from randomly cast rays. Each ray fills one slot of
 * parallel arrays used as a ring. The estimator assigns slots to the six walls and averages them
 * into a raw box, which is then blended into the smoothed room. A zero normal marks a miss, and a
 * wall index of -1 marks a slot still to be classified.
 */
#include "direct_renderer/room_analyzer.h"

#include <algorithm>
#include <cmath>

#include "flat_api/flat_log.h"

namespace KyxHQ {

namespace {

bool isZero(const float* v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }
float squaredLength(const float* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; }

// Equal extents and reflections: what the smoothing changes that the derived acoustics
// follow (they do not follow the position).
bool sameAcoustics(const RoomParameters& a, const RoomParameters& b) {
  return std::equal(a.dimensions, a.dimensions + 3, b.dimensions) &&
         std::equal(a.wallReflection, a.wallReflection + 6, b.wallReflection) &&
         std::equal(&a.bandReflection[0][0], &a.bandReflection[0][0] + 24, &b.bandReflection[0][0]);
}

}  // namespace

RoomAnalyzer::RoomAnalyzer() {
  estimate.followListener = true;
  estimate.wallReflection[0] = estimate.wallReflection[1] = estimate.wallReflection[2] = 0;
  estimate.wallReflection[3] = estimate.wallReflection[4] = estimate.wallReflection[5] = 0;
  // With zero extents in both rooms, the first estimate sorts hits by their normals, as there is
  // no box to compare with yet.
  estimate.dimensions[0] = estimate.dimensions[1] = estimate.dimensions[2] = 0;
  smoothed = estimate;
  smoothed.followListener = false;
  const std::int32_t size = cacheSize;
  cacheSize = 0;
  setRayCacheSize(size);
}

// Storage is reallocated only when count exceeds what is already held, so growing again after a
// shrink brings the old slots back into use. The size is at least 1, and nextSlot is wrapped
// because castInto writes at it unchecked.
void RoomAnalyzer::setRayCacheSize(std::int32_t count) {
  if (count > std::int32_t(wallIndex.size())) {
    const std::size_t n = std::size_t(count);
    hitPositions.assign(3 * n, 0.0f);
    hitNormals.assign(3 * n, 0.0f);
    directions.assign(3 * n, 0.0f);
    hitBands.assign(4 * n, 0.0f);
    facing.assign(n, 0.0f);
    wallIndex.assign(n, -1);
  }
  cacheSize = std::max(count, 1);
  nextSlot %= cacheSize;
}

// Draws a height evenly from -1 to 1 and an angle over a full turn (32767 * 0.00019175345 is about
// 6.2832), which spreads directions evenly over the sphere. The max keeps rounding from giving a
// negative root.
void RoomAnalyzer::randomDirection(float out[3]) {
  auto draw = [this] {
    random_ = random_ * 1103515245u + 12345u;
    return float((random_ >> 16) & 0x7FFF);
  };
  const float r1 = draw(), r2 = draw();
  const float y = 2 * r2 / 32767 - 1, phi = r1 * 0.00019175345f, rho = std::sqrt(std::max(0.0f, 1 - y * y));
  out[0] = rho * std::cos(phi);
  out[1] = y;
  out[2] = rho * std::sin(phi);
}

// Converts to host space and back: lengths are divided by the unit scale and z is mirrored. At
// 0.01 metres per unit, x = 2 m goes out as 200, and a hit at 250 comes back as 2.5 m.
void RoomAnalyzer::castRay(const float origin[3], const float direction[3], float hit[3], float normal[3],
                           float bands[4]) const {
  std::fill(hit, hit + 3, 0.0f);
  std::fill(normal, normal + 3, 0.0f);
  if (!raycast) return;
  const float scale = unitScale > 0 ? unitScale : 1;
  const float hostOrigin[3] = {origin[0] / scale, origin[1] / scale, -origin[2] / scale};
  const float hostDirection[3] = {direction[0], direction[1], -direction[2]};
  raycast(hostOrigin, hostDirection, hit, normal, bands, userData);
  hit[0] *= scale, hit[1] *= scale, hit[2] *= -scale;
  normal[2] = -normal[2];
  const float offset[3] = {hit[0] - origin[0], hit[1] - origin[1], hit[2] - origin[2]};
  // A hit beyond the limit is turned into a miss. The band values may stay behind, but
  // estimateRoom never reads them for a zero normal.
  if (squaredLength(offset) > maxWallDistance * maxWallDistance) {
    std::fill(hit, hit + 3, 0.0f);
    std::fill(normal, normal + 3, 0.0f);
  }
}

std::int32_t RoomAnalyzer::castInto(std::int32_t slot, const float origin[3], const float direction[3]) {
  std::copy(direction, direction + 3, &directions[3 * std::size_t(slot)]);
  castRay(origin, direction, &hitPositions[3 * std::size_t(slot)], &hitNormals[3 * std::size_t(slot)],
          &hitBands[4 * std::size_t(slot)]);
  // The slot's former wall belonged to the overwritten ray, so the next estimate must classify it
  // anew.
  wallIndex[std::size_t(slot)] = -1;
  nextSlot = (slot + 1) % cacheSize;
  return slot;
}

void RoomAnalyzer::castRays(const float listener[3], float elapsedSeconds) {
  // Each hit also spends one ray on a bounce, so the budget can be exceeded by one: 0.02 s at 256
  // rays per second gives 5, and three hits in a row cast 6.
  std::int64_t budget = std::llround(double(elapsedSeconds) * raysPerSecond);
  while (budget >= 1) {
    float direction[3];
    randomDirection(direction);
    const std::int32_t slot = castInto(nextSlot, listener, direction);
    --budget;
    const float* normal = &hitNormals[3 * std::size_t(slot)];
    if (isZero(normal)) continue;
    float hit[3], secondary[3];
    std::copy(&hitPositions[3 * std::size_t(slot)], &hitPositions[3 * std::size_t(slot)] + 3, hit);
    const float n[3] = {normal[0], normal[1], normal[2]};
    randomDirection(secondary);
    // The bounce is turned to the side the normal points to, and starts slightly off the surface
    // so that it does not meet the same surface again.
    if (secondary[0] * n[0] + secondary[1] * n[1] + secondary[2] * n[2] < 0)
      for (float& v : secondary) v = -v;
    const float origin[3] = {hit[0] + 0.00001f * n[0], hit[1] + 0.00001f * n[1], hit[2] + 0.00001f * n[2]};
    castInto(nextSlot, origin, secondary);
    --budget;
  }
}

void RoomAnalyzer::estimateRoom(const float p[3]) {
  float bandSums[6][4] = {}, distanceSum[6] = {};
  std::int32_t bad[6] = {}, good[6] = {}, used[6] = {};
  float difference = 0, size = 0;
  for (int a = 0; a < 3; ++a) {
    const float d = smoothed.dimensions[a] - estimate.dimensions[a];
    difference += d * d;
    size += estimate.dimensions[a] * estimate.dimensions[a];
  }
  // Compares the smoothed box with the previous estimate, before that is overwritten below. With
  // zero extents 0 / 0 is NaN, which compares false.
  const bool stable = difference / size < 0.1f;
  float faces[6];
  for (int a = 0; a < 3; ++a) {
    // Signed face distances from the listener: a box 8 wide centred at 0 with the listener at 1
    // gives 3 and -5.
    faces[2 * a] = (estimate.position[a] - p[a]) + estimate.dimensions[a] / 2;
    faces[2 * a + 1] = (estimate.position[a] - p[a]) - estimate.dimensions[a] / 2;
  }
  for (std::int32_t i = 0; i < cacheSize; ++i) {
    const std::size_t s = std::size_t(i);
    float* hit = &hitPositions[3 * s];
    float* normal = &hitNormals[3 * s];
    const float* direction = &directions[3 * s];
    std::int32_t& wall = wallIndex[s];
    if (wall >= 0) {
      const int a = wall / 2;
      // The listener has moved past this hit. Clearing the normal makes the slot count as bad on
      // whichever wall it gets next, until a new ray replaces it.
      if (wall % 2 == 0 ? hit[a] <= p[a] : hit[a] >= p[a]) {
        wall = -1;
        std::fill(normal, normal + 3, 0.0f);
      }
    }
    // With a stable box, or for a miss, the wall is the face crossed first, which has the largest
    // ratio of offset to face distance. Offsets (3, 1, 0) against faces at 4, 2 and 2 give 0.75,
    // 0.5 and 0, so the x wall wins. A miss uses its direction instead of a hit point.
    if (wall < 0 && (stable || isZero(normal))) {
      if (!isZero(direction)) {
        float v[3];
        for (int a = 0; a < 3; ++a) v[a] = isZero(hit) ? direction[a] : hit[a] - p[a];
        float ratio[3];
        for (int a = 0; a < 3; ++a) {
          ratio[a] = v[a] / faces[v[a] > 0 ? 2 * a : 2 * a + 1];
          if (std::isnan(ratio[a])) ratio[a] = 0;
        }
        const int a = ratio[0] > ratio[1] ? (ratio[2] >= ratio[0] ? 2 : 0) : (ratio[2] >= ratio[1] ? 2 : 1);
        wall = 2 * a + (v[a] > 0 ? 0 : 1);
        facing[s] = wall % 2 == 0 ? -normal[a] : normal[a];
      }
    } else if (wall < 0) {
      // Without a stable box the ray must head for the wall, the normal must point back, and the
      // hit must lie on that side. If several walls match, the last one wins; if none does, the
      // slot is skipped and tried again next time.
      const bool atOrigin = std::fabs(hit[0] - p[0]) < 0.00001f && std::fabs(hit[1] - p[1]) < 0.00001f &&
                            std::fabs(hit[2] - p[2]) < 0.00001f;
      for (int w = 0; w < 6; ++w) {
        const int a = w / 2;
        const float sign = w % 2 == 0 ? 1.0f : -1.0f;
        const float towards = sign * direction[a], back = -sign * normal[a];
        if (towards > 0 && back * towards > 0 && (sign * (hit[a] - p[a]) > 0 || atOrigin)) {
          wall = w;
          facing[s] = back;
        }
      }
    }
    if (wall < 0) continue;
    const int a = wall / 2;
    // Misses land here too, as their zero normal gives a facing of 0. They lower the wall's
    // reflection.
    if (facing[s] <= 0) {
      ++bad[wall];
      continue;
    }
    ++good[wall];
    const float before = distanceSum[wall];
    distanceSum[wall] += hit[a] - p[a];
    const float after = wall % 2 == 0 ? distanceSum[wall] : -distanceSum[wall];
    // Bands are taken only while the running sum keeps more than 0.8 of its former length: 10
    // followed by -3 leaves 7, and 10 < 8.75 fails. The distance counts either way.
    if (std::fabs(before) < 1.25f * after) {
      for (int b = 0; b < 4; ++b) bandSums[wall][b] += hitBands[4 * s + std::size_t(b)];
      ++used[wall];
    }
  }
  // The farthest hit beyond the listener on each side, for the walls that fall back
  // on it: only real hits count, a miss keeps a zero hit point, which is no place in
  // the room.
  float farthest[6] = {};
  bool farthestKnown = false;
  auto findFarthest = [&] {
    for (std::int32_t j = 0; j < cacheSize; ++j) {
      const float* h = &hitPositions[3 * std::size_t(j)];
      if (isZero(h)) continue;
      for (int a = 0; a < 3; ++a) {
        farthest[2 * a] = std::max(farthest[2 * a], h[a] - p[a]);
        farthest[2 * a + 1] = std::max(farthest[2 * a + 1], -(h[a] - p[a]));
      }
    }
    farthestKnown = true;
  };
  float distance[6];
  for (int w = 0; w < 6; ++w) {
    const float sign = w % 2 == 0 ? 1.0f : -1.0f;
    const std::int32_t classified = bad[w] + good[w];
    // The mean distance needs more than 30 percent good rays: 4 of 10 pass, 3 of 10 fall back on
    // the farthest hit, which is searched for at most once per estimate.
    if (classified >= 1 && float(good[w]) / float(classified) > 0.3f) {
      distance[w] = distanceSum[w] / float(good[w]);
    } else {
      if (!farthestKnown) findFarthest();
      distance[w] = sign * std::min(maxWallDistance, farthest[w]);
    }
    // The share of rays that brought bands back: 8 used of 10 classified gives 0.8.
    estimate.wallReflection[w] = classified > 0 ? std::clamp(float(used[w]) / float(classified), 0.0f, 0.97f) : 0.0f;
    for (int b = 0; b < 4; ++b) {
      const float value = used[w] > 0 ? bandSums[w][b] / float(used[w]) : 0.0f;
      if (value < 0 || value > 1)
        kyxa::logFlatError("KyxHQ::RoomAnalyzer::estimateRoom",
                           "internal error: value out of range (0-1) for wall %d reflection band %d: %f", w, b, double(value));
      estimate.bandReflection[w][b] = value;
    }
  }
  for (int a = 0; a < 3; ++a) {
    // Distances are signed, so 3 and -5 give an extent of 8 and a centre 1 below the listener.
    estimate.dimensions[a] = distance[2 * a] - distance[2 * a + 1];
    estimate.position[a] = p[a] + (distance[2 * a] + distance[2 * a + 1]) / 2;
  }
  estimate.positionGiven = true;
  estimate.dirty = true;
}

void RoomAnalyzer::interpolateRoom(const float p[3], float elapsedSeconds) {
  // A NaN blended in once would stay in the smoothed room for good.
  for (float d : estimate.dimensions)
    if (std::isnan(d)) return;
  if (!smoothed.positionGiven) std::copy(p, p + 3, smoothed.position);
  const RoomParameters before = smoothed;
  // The decay depends on time, not on the number of steps: at speed 0.9, a tenth of the old value
  // remains after 1 s, and about 0.32 after 0.5 s.
  const float alpha = std::pow(1 - interpolationSpeed, elapsedSeconds), beta = 1 - alpha;
  auto blend = [&](float& s, float e) { s = alpha * s + beta * e; };
  for (int a = 0; a < 3; ++a) {
    blend(smoothed.dimensions[a], estimate.dimensions[a]);
    blend(smoothed.position[a], estimate.position[a]);
  }
  for (int w = 0; w < 6; ++w) {
    blend(smoothed.wallReflection[w], estimate.wallReflection[w]);
    for (int b = 0; b < 4; ++b) blend(smoothed.bandReflection[w][b], estimate.bandReflection[w][b]);
  }
  if (!isZero(p)) {
    for (int a = 0; a < 3; ++a) {
      const float extent = smoothed.dimensions[a];
      float high = smoothed.position[a] + extent / 2, low = smoothed.position[a] - extent / 2;
      // Keeps the listener inside: extent 4 around 0 with the listener at 3 moves the upper face
      // to 7, giving extent 9 and centre 2.5.
      if (p[a] > high) high = p[a] + extent;
      if (p[a] < low) low = p[a] - extent;
      smoothed.dimensions[a] = high - low;
      smoothed.position[a] = (high + low) / 2;
    }
  }
  smoothed.positionGiven = true;
  // The flag is only raised here, so a change still waiting for updateDerived is not lost.
  if (!sameAcoustics(before, smoothed)) smoothed.dirty = true;
}

// The order matters: the estimate reads the slots just cast, and the smoothing reads the new
// estimate.
void RoomAnalyzer::update(const float listener[3], float elapsedSeconds) {
  castRays(listener, elapsedSeconds);
  estimateRoom(listener);
  interpolateRoom(listener, elapsedSeconds);
  if (!contextClutter) return;
  for (int b = 0; b < 4; ++b) {
    // Clutter scales the reverb reference levels, so a change must trigger their recomputation.
    if (smoothed.clutter[b] != contextClutter[b]) smoothed.dirty = true;
    smoothed.clutter[b] = contextClutter[b];
  }
}

}  // namespace KyxHQ
