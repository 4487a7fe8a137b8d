#pragma once

#include <cstdint>
#include <vector>

#include "propagation/tracing/walk_steps.h"

// The running densities of the bidirectional walks.

namespace kyxa::tracing {

// Emission with the floor, the chain's start and the running densities. A source
// walk's energy is over the density p, with r1 = 0 (no listener walk casts against a
// source, with extent or not) and r2 = q/p, q the area density (a glowing sphere
// sends its ray in a cosine lobe about the normal at its point, r2 then set at the
// first hit); a listener walk's is over p^2 with both densities 0, as no way of
// building a path ends a source's walk at the listener.
void emitWithDensities(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium, bool listener,
                       TraceRay& ray, float direction[4]);
// Whether a source glows evenly over a sphere (a radius and no shapes): the
// connections sample it as such a surface, and its walks emit so.
bool glowingSphere(const PointEntry& source);
// A source walk's r2 at its first hit when its source is a glowing sphere: the next
// event's density of the emitting point `from` seen from the hit (as
// sampleEmitterPoint draws: the centre, the facing cap or the whole surface) over
// the emission's (a uniform point, a cosine lobe about the normal there), carried
// over the segment along `direction`.
void firstHitDensities(const PointEntry& source, const WalkMedium& medium, const float from[4],
                       const float direction[4], TraceRay& ray);

// A listener walk's r1 split by how far its ways move the path towards the source:
// entry m sums the ways with 2 to m more of the path's vertices on the source's side
// (the way with one more is r2's), entries 0 and 1 staying 0. A source walk stores
// at most `longest` vertices, so a connection counts only the ways whose source side
// fits: r1 as far as that many.
struct BoundedDensities {
  float* r1 = nullptr;
  std::uint32_t longest = 0;

  // Room for `longest` in the worker's storage, every entry 0.
  void start(std::vector<float>& storage, std::uint32_t most);
  // The ways up to m more vertices on the source's side (no more than `longest`).
  float upTo(std::uint32_t m) const { return r1[m < longest ? m : longest]; }
};

// The densities carried over a segment of the given metres to the hit (not after a
// diffraction): r2 times l^2 / |cos|, r1 over |cos|; the bounded r1 alike.
void spreadDensities(TraceRay& ray, const float direction[4], float metres, BoundedDensities* bounded = nullptr);
// The direction sampled at a hit, before the ray carries on: the arriving direction
// and the normal facing it, the band weight over the density, and the density.
struct Continuation {
  float arriving[4];
  float normal[4];
  float weight[4];
  float density;
};
// Samples the next direction at the hit through its material (hitMaterial; the
// ray's event, normal and medium updated); the energy and the densities stay as
// they arrived.
void sampleContinuation(TracingThreadState& scratch, const MaterialResponse& material, TraceRay& ray,
                        float direction[4], Continuation& out);
// Weighs the energy by the sample and moves the densities on (the bounded r1 too);
// false when the sampled direction has no density (the walk ends).
bool carryOn(const SurfaceHit& surface, TraceRay& ray, const float direction[4], const Continuation& sampled,
             BoundedDensities* bounded = nullptr);
// Both in one: samples the next direction and carries on.
bool reflect(TracingThreadState& scratch, const SurfaceHit& surface, TraceRay& ray, float direction[4]);

}  // namespace kyxa::tracing
