#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "geometric/block_allocator.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/source_group.h"
#include "propagation/tracing/object_reference.h"

namespace kyxa::testing {

// A screen in the plane x = 5 of the world, 100 m wide along y, its top 2 m high,
// as one placed object with hand-built records of its top edges: a thin screen has
// one edge, a thick one (`thickness` > 0, a wall from x = 5 to 5 + thickness) two,
// each the other's neighbour across the top face. In the object's own frame the
// front top edge runs along y through the origin; `place` turns that frame about
// the vertical while the world screen stays where it is. Casts analytic; `removed`
// takes the screen away.
struct ScreenScene {
  static constexpr float kHeight = 2.0f;
  static constexpr float kPlane = 5.0f;

  explicit ScreenScene(float wallThickness = 0.0f) : thickness(wallThickness) {
    const float bands[4] = {125.0f, 500.0f, 2000.0f, 8000.0f};
    for (int b = 0; b < 4; ++b) medium.wavelength[b] = 343.0f / bands[b];
    medium.secondsPerMetre = 1.0f / 343.0f;
    medium.energyScale = 1.0f;
    snapshot.medium = &medium;
    snapshot.caster = {cast, this};
    constexpr float kPi = std::numbers::pi_v<float>;
    const float h = std::sqrt(0.5f);
    if (thickness == 0.0f) {
      unturned.push_back(edge(0.0f, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, 2.0f * kPi, 0, 0, 0));
    } else {
      unturned.push_back(edge(0.0f, {-1, 0, 0}, {0, 0, 1}, {-h, 0, h}, 1.5f * kPi, 0, 0, 1));
      unturned.push_back(edge(thickness, {0, 0, 1}, {1, 0, 0}, {h, 0, h}, 1.5f * kPi, 1, 1, 0));
      neighbours = {1, 0};
    }
    place(0.0f);
  }

  // Places the object's frame turned by the angle (radians) about the vertical.
  void place(float angle) {
    ObjectReference placed;
    placed.objectId = 7;
    placed.geometryFlags = ObjectReference::kDiffractionEdges;
    const float c = std::cos(angle), s = std::sin(angle);
    const float rows[3][3] = {{c, s, 0}, {-s, c, 0}, {0, 0, 1}};    // the local axes in the world
    const float local[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};  // the world axes in the object's frame
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) placed.localToWorld[r][k] = rows[r][k], placed.worldToLocal[r][k] = local[r][k];
    placed.localToWorld[3][0] = kPlane;
    placed.localToWorld[3][2] = kHeight;
    const float t[3] = {-kPlane, 0.0f, -kHeight};
    for (int k = 0; k < 3; ++k) placed.worldToLocal[3][k] = t[0] * local[0][k] + t[1] * local[1][k] + t[2] * local[2][k];
    snapshot.objectReferences.assign(1, placed);
    auto turn = [&](const float world[4], float out[4]) {
      out[0] = c * world[0] + s * world[1];
      out[1] = -s * world[0] + c * world[1];
      out[2] = world[2];
      out[3] = 0.0f;
    };
    edges = unturned;
    for (std::size_t i = 0; i < unturned.size(); ++i) {
      DiffractionEdge& e = edges[i];
      turn(unturned[i].start, e.start);
      turn(unturned[i].end, e.end);
      turn(unturned[i].normalA, e.normalA);
      turn(unturned[i].normalB, e.normalB);
      turn(unturned[i].bisector, e.bisector);
    }
    snapshot.objectReferences[0].edges = {edges, neighbours};
  }

  static void cast(void* user, RayQuery& ray, SurfaceHit& surface) {
    const auto& scene = *static_cast<const ScreenScene*>(user);
    if (scene.removed) return;
    const float lower[3] = {kPlane, -50.0f, -50.0f};
    const float upper[3] = {kPlane + scene.thickness, 50.0f, kHeight};
    float near = -1e30f, far = 1e30f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
      const float d = ray.direction[i];
      if (d == 0.0f) {
        if (ray.origin[i] < lower[i] || ray.origin[i] > upper[i]) return;
        continue;
      }
      float t0 = (lower[i] - ray.origin[i]) / d, t1 = (upper[i] - ray.origin[i]) / d;
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > near) near = t0, axis = i;
      far = std::min(far, t1);
    }
    if (axis < 0 || near > far || !(near > ray.minimum && near < ray.maximum)) return;
    ray.hitIndex = 0;  // the front top edge, the only one the walks diffract at
    ray.maximum = near;
    surface.reference = 0;
    for (int i = 0; i < 4; ++i) surface.normal[i] = i == axis ? (ray.direction[i] > 0.0f ? -1.0f : 1.0f) : 0.0f;
  }

  SourceEntry source(const float (&at)[3], float maximumDelay) const {
    SourceEntry entry;
    for (int i = 0; i < 3; ++i) entry.position[i] = entry.boundsMin[i] = entry.boundsMax[i] = at[i];
    entry.computeInverse();
    entry.maximumDelay = maximumDelay;
    entry.connectionProbability = 1.0f;
    return entry;
  }

  ListenerEntry listener(const float (&at)[3], float maximumDelay) const {
    ListenerEntry entry;
    for (int i = 0; i < 3; ++i) entry.position[i] = entry.boundsMin[i] = entry.boundsMax[i] = at[i];
    entry.computeInverse();
    entry.maximumDelay = maximumDelay;
    return entry;
  }

  float thickness;
  PropagationMedium medium;
  PropagationSnapshot snapshot;
  // The records the placed object's edge data views.
  std::vector<DiffractionEdge> edges;
  std::vector<std::uint32_t> neighbours;
  bool removed = false;

 private:
  // A top edge along y at the given x offset from the front face.
  static DiffractionEdge edge(float x, const std::array<float, 3>& face0, const std::array<float, 3>& face1,
                              const std::array<float, 3>& wedge, float angle, std::uint32_t offset,
                              std::uint32_t side0, std::uint32_t side1) {
    DiffractionEdge e{};
    e.start[0] = e.end[0] = x;
    e.start[1] = -50.0f;
    e.end[1] = 50.0f;
    for (int i = 0; i < 3; ++i) e.normalA[i] = face0[i], e.normalB[i] = face1[i], e.bisector[i] = wedge[i];
    e.exteriorAngle = angle;
    e.listStart = offset;
    e.sideACount = side0;
    e.sideBCount = side1;
    return e;
  }

  std::vector<DiffractionEdge> unturned;
};

}  // namespace kyxa::testing
