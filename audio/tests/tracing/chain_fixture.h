#pragma once

#include <cmath>
#include <vector>

#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"
#include "propagation/tracing/diffraction_path.h"
#include "propagation/tracing/tracing_task.h"
#include "tracing/screen_fixture.h"

namespace kyxa::testing {

inline constexpr float kListener[3] = {3.5f, 3.0f, 1.4f};
inline constexpr float kSource[3] = {6.5f, 3.0f, 1.6f};

// The screen scene with one listener and one virtual source on either side, the
// source's group, a path cache and a task connecting chains to the source.
struct ChainScene : ScreenScene {
  explicit ChainScene(float thickness) : ScreenScene(thickness) {
    sources.push_back(source(kSource, 1.0f));
    listeners.push_back(listener(kListener, 1.0f));
    listeners[0].virtualSourceCount = 1;
    group.slot = 3;
    groups[0] = &group;
    snapshot.activeGroups.assign(1, &group);
    cache.setCapacity(10);
    task.snapshot = &snapshot;
    task.receivers = sources.data();
    task.listener = listeners.data();
    task.results = groups;
    task.receiverCount = 1;
    task.receiverBase = 0;
    task.receiverPathLimit = 10;
    task.rayOffset = 1e-4f;
  }

  // A chain started at a point by a ray that hits the screen just below its edge.
  bool chainFrom(const float (&from)[3], DiffractionPath& path, std::uint32_t event = 0) {
    DiffractionHit hit;
    for (int i = 0; i < 3; ++i) hit.origin[i] = path.start[i] = from[i];
    const float target[3] = {kPlane, 3.0f, kHeight - 0.05f};
    for (int i = 0; i < 3; ++i) hit.direction[i] = target[i] - from[i];
    hit.distance = std::sqrt(hit.direction[0] * hit.direction[0] + hit.direction[1] * hit.direction[1] +
                             hit.direction[2] * hit.direction[2]);
    for (int i = 0; i < 3; ++i) hit.direction[i] /= hit.distance;
    hit.normal[0] = from[0] < kPlane ? -1.0f : 1.0f;
    hit.medium = &medium;
    hit.rayOffset = 1e-4f;
    hit.event = event;
    path.groupSlot = group.slot;
    return path.appendHitEdge(snapshot, hit);
  }

  std::vector<SourceEntry>& sources = snapshot.virtualSources;
  std::vector<ListenerEntry>& listeners = snapshot.listeners;
  SourceGroup group;
  SourceGroup* groups[1] = {nullptr};
  PathCache cache;
  PathTracingTask task;
  DiffractionPath path;
  TracingThreadState state;
};

}  // namespace kyxa::testing
