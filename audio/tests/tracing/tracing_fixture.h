/*
 * Supplies an analytic box room and a scene around it for the tracing tests. The scene hands the
 * snapshot a cast callback with its own room as user data, so changes to the room's fields take
 * effect at the next cast. The listener must be placed before any source, because adding a source
 * writes to the first listener entry.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "geometric/block_allocator.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"

namespace kyxa::testing {

// An axis-aligned box room cast analytically: every wall has the same material.
struct BoxRoom {
  float size[3] = {10.0f, 7.0f, 3.0f};
  float absorption = 0.3f;
  float scattering = 0.5f;
  bool open = false;  // every cast misses

  static void cast(void* user, RayQuery& ray, SurfaceHit& surface) {
    const auto& room = *static_cast<const BoxRoom*>(user);
    if (room.open) return;
    float best = ray.maximum;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      const float d = ray.direction[i];
      if (d == 0.0f) continue;
      // From inside the box a ray can leave only through the far wall on each axis, and the
      // nearest such crossing wins. From (3.5, 3, 1.4) along (0.6, 0.8, 0), x gives 6.5 / 0.6 =
      // 10.8 and y gives 4 / 0.8 = 5, so the y wall is hit.
      const float t = ((d > 0.0f ? room.size[i] : 0.0f) - ray.origin[i]) / d;
      if (t > ray.minimum && t < best) best = t, axis = i;
    }
    if (axis < 0) return;
    ray.hitIndex = axis;
    ray.maximum = best;
    for (int i = 0; i < 4; ++i) {
      // The normal points back into the room, against the ray; the fourth component stays zero.
      surface.normal[i] = i == axis ? (ray.direction[i] > 0.0f ? -1.0f : 1.0f) : 0.0f;
      surface.reflectance[i] = 1.0f - room.absorption;
      surface.scattering[i] = room.scattering;
      surface.transmission[i] = 0.0f;
    }
  }
};

// A traced snapshot of one listener and its point sources in a box room, one
// active group per source, air with one energy exponent per metre.
struct TracingScene {
  static constexpr float kAirExponent = 0.001f;  // negated

  TracingScene() {
    medium.secondsPerMetre = 1.0f / 343.0f;
    medium.energyScale = 1.0f;
    for (float& a : medium.attenuation) a = -kAirExponent;
    snapshot.medium = &medium;
    // The snapshot points into this object, so a copied or moved scene would still refer to the
    // original's medium and room.
    snapshot.caster = {BoxRoom::cast, &room};
  }

  // A traced entry at a point.
  template <class Entry>
  static Entry placed(const float (&at)[3], float maximumDelay) {
    Entry entry;
    std::copy(at, at + 3, entry.position);
    entry.computeInverse();
    entry.maximumDelay = maximumDelay;
    entry.flags = 0x8;
    return entry;
  }

  void setListener(const float (&at)[3], float maximumDelay) {
    // Replaces the whole entry, including the source count addSource wrote.
    snapshot.listeners.assign(1, placed<ListenerEntry>(at, maximumDelay));
  }

  void addSource(const float (&at)[3], float maximumDelay) {
    SourceEntry source = placed<SourceEntry>(at, maximumDelay);
    source.connectionProbability = 1.0f;
    snapshot.virtualSources.push_back(source);
    auto group = std::make_unique<SourceGroup>();
    group->response.coarseAllocator = &allocator;
    group->response.binAllocator = &allocator;
    // Sources and groups share one index; the heap allocation keeps this pointer valid when the
    // vector grows.
    snapshot.activeGroups.push_back(group.get());
    groups.push_back(std::move(group));
    snapshot.listeners[0].virtualSourceCount = std::uint32_t(snapshot.virtualSources.size());
  }

  BoxRoom room;
  PropagationMedium medium;
  PropagationSnapshot snapshot;
  // Declared before the groups so that it outlives the responses pointing to it.
  BlockAllocator allocator;
  std::vector<std::unique_ptr<SourceGroup>> groups;
};

}  // namespace kyxa::testing
