#include "propagation/propagation_fixtures.h"

#include <cmath>

#include "propagation/direct_sound_task.h"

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
        if (ray.origin[a] < box.lo[a] || ray.origin[a] > box.hi[a]) enter = INFINITY;
        continue;
      }
      float t0 = (box.lo[a] - ray.origin[a]) / d, t1 = (box.hi[a] - ray.origin[a]) / d;
      if (t0 > t1) std::swap(t0, t1);
      enter = std::fmax(enter, t0);
      leave = std::fmin(leave, t1);
    }
    if (enter > leave) continue;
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

kyxa::PropagationMedium testAir(float exponent) {
  kyxa::PropagationMedium air;
  for (int b = 0; b < 4; ++b) air.attenuation[b] = exponent * float(b + 1);
  air.energyScale = 1.0f;
  air.secondsPerMetre = 1.0f / 343.0f;
  return air;
}

DirectSoundScene::DirectSoundScene() : air(testAir()) {
  snapshot.medium = &air;
  snapshot.listeners.emplace_back();
  snapshot.listeners[0].radius = 0.0f;
  caster.install(snapshot);
  virtualSource.flags = 0x4;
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
  return std::vector<float>(std::size_t((order + 1) * (order + 1) * 4), value);
}
