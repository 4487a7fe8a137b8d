/*
 * Supplies scenes simple enough to work out by hand to tests of sound propagation. The casters are
 * reached through a function pointer and a context pointer in the snapshot; they shorten the ray
 * to the nearest hit and leave the ray as it was on a miss. A direct sound scene is used in order:
 * add sources, bind the group to them, then evaluate, which refreshes the inverse placements
 * before the task runs.
 */
#include "propagation/propagation_fixtures.h"

#include <cmath>

#include "propagation/direct_sound_task.h"

// Slab test: the ray is inside a box where its intervals between the three pairs of faces overlap.
// From x = -2 along +x, a box from -1 to 1 is entered at t = 1 and left at t = 3.
void BoxCaster::castNearest(void* context, kyxa::RayQuery& ray, kyxa::SurfaceHit& surface) {
  auto& self = *static_cast<BoxCaster*>(context);
  ++self.casts;
  float best = ray.maximum;
  int hit = -1;
  for (std::size_t i = 0; i < self.boxes.size(); ++i) {
    const Box& box = self.boxes[i];
    float enter = -INFINITY, leave = INFINITY;
    for (int a = 0; a < 3; ++a) {
      const float d = ray.direction[a];
      if (std::fabs(d) < 1e-12f) {
        // A ray parallel to these faces never crosses them, and dividing by d would blow up.
        // Starting outside them it must miss, which an infinite entry ensures as long as another
        // axis gives a finite exit.
        if (ray.origin[a] < box.lo[a] || ray.origin[a] > box.hi[a]) enter = INFINITY;
        continue;
      }
      float t0 = (box.lo[a] - ray.origin[a]) / d, t1 = (box.hi[a] - ray.origin[a]) / d;
      if (t0 > t1) std::swap(t0, t1);
      enter = std::fmax(enter, t0);
      leave = std::fmin(leave, t1);
    }
    if (enter > leave) continue;
    // Entry comes first as the nearer face. If it lies before the ray's minimum, as for an origin
    // inside the box, the exit face is the hit.
    for (float t : {enter, leave}) {
      if (t >= ray.minimum && t <= best) {
        best = t;
        hit = int(i);
        break;
      }
    }
  }
  if (hit < 0) return;
  ray.hitIndex = hit;
  ray.maximum = best;
  for (int b = 0; b < 4; ++b) surface.transmission[b] = self.boxes[std::size_t(hit)].transmission[b];
  surface.closedBody = true;
}

// Möller-Trumbore test of each triangle: u and v are the hit's barycentric coordinates, and the
// sign of a is not checked, so both sides of a face are hit.
void MeshCaster::castNearest(void* context, kyxa::RayQuery& ray, kyxa::SurfaceHit& surface) {
  const auto& self = *static_cast<const MeshCaster*>(context);
  const float* o = ray.origin;
  const float* d = ray.direction;
  for (std::size_t t = 0; t + 2 < self.triangles.size(); t += 3) {
    const float* p0 = &self.positions[4 * self.triangles[t]];
    const float* p1 = &self.positions[4 * self.triangles[t + 1]];
    const float* p2 = &self.positions[4 * self.triangles[t + 2]];
    float e1[3], e2[3], s[3];
    for (int i = 0; i < 3; ++i) {
      e1[i] = p1[i] - p0[i];
      e2[i] = p2[i] - p0[i];
      s[i] = o[i] - p0[i];
    }
    const float h[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2], d[0] * e2[1] - d[1] * e2[0]};
    const float a = e1[0] * h[0] + e1[1] * h[1] + e1[2] * h[2];
    // The ray is parallel to the triangle or the triangle has no area; 1 / a would be useless.
    if (std::fabs(a) < 1e-12f) continue;
    const float f = 1.0f / a;
    const float u = f * (s[0] * h[0] + s[1] * h[1] + s[2] * h[2]);
    if (u < 0.0f || u > 1.0f) continue;
    const float q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2], s[0] * e1[1] - s[1] * e1[0]};
    const float v = f * (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]);
    if (v < 0.0f || u + v > 1.0f) continue;
    const float distance = f * (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]);
    if (distance < ray.minimum || distance > ray.maximum) continue;
    // Shortening the ray here makes later triangles compete with this distance, so the nearest hit
    // is left at the end.
    ray.maximum = distance;
    ray.hitIndex = std::int32_t(t / 3);
  }
  // Set on a miss too; callers tell a hit by hitIndex.
  for (float& t : surface.transmission) t = self.transmission;
}

kyxa::PropagationMedium testAir(float exponent) {
  kyxa::PropagationMedium air;
  for (int b = 0; b < 4; ++b) air.attenuation[b] = exponent * float(b + 1);
  air.energyScale = 1.0f;
  air.secondsPerMetre = 1.0f / 343.0f;
  return air;
}

DirectSoundScene::DirectSoundScene() : air(testAir()) {
  // The snapshot points at members of this object, so the scene must stay where it was built.
  snapshot.medium = &air;
  snapshot.listeners.emplace_back();
  snapshot.listeners[0].radius = 0.0f;
  caster.install(snapshot);
  virtualSource.flags = 0x4;
  // Keeps entries in place for up to 64 sources, since bindMembers stores their addresses.
  snapshot.sources.reserve(64);
}

std::size_t DirectSoundScene::addSource(float x, float y, float z, std::uint32_t flags) {
  kyxa::SourceEntry entry;
  entry.position[0] = x;
  entry.position[1] = y;
  entry.position[2] = z;
  entry.flags = flags;
  entry.soundPower = 1.0f;
  entry.computeInverse();
  snapshot.sources.push_back(entry);
  states.push_back(std::make_unique<kyxa::SourceState>());
  return snapshot.sources.size() - 1;
}

void DirectSoundScene::bindMembers() {
  group.members.resize(states.size());
  for (std::size_t i = 0; i < states.size(); ++i) {
    states[i]->entry = &snapshot.sources[i];
    group.members[i] = kyxa::GroupMember{std::uint32_t(i + 1), states[i].get(), 0};
  }
}

kyxa::DirectSoundTask DirectSoundScene::task() const {
  kyxa::DirectSoundTask t;
  t.snapshot = &snapshot;
  t.listener = &snapshot.listeners[0];
  t.virtualSource = &virtualSource;
  // Running the task works on the scene's own group, although this method is const.
  t.group = const_cast<kyxa::SourceGroup*>(&group);
  t.sampleCount = sampleCount;
  t.rayOffset = 1e-4f;
  t.responseLength = responseLength;
  t.binLength = binLength;
  t.gainRise = gainRise;
  t.gainFall = gainFall;
  t.blend = blend;
  t.warp = warp;
  return t;
}

void DirectSoundScene::evaluate() {
  for (auto& entry : snapshot.sources) entry.computeInverse();
  snapshot.listeners[0].computeInverse();
  task().run();
}

std::vector<float> uniformCoefficients(std::uint64_t order, float value) {
  // Order 3 gives 16 coefficients of four bands, 64 floats.
  return std::vector<float>(std::size_t((order + 1) * (order + 1) * 4), value);
}
