#pragma once

#include "propagation/tracing/walk_steps.h"

// The running densities of the bidirectional walks.

namespace kyxa::tracing {

// Emission with the floor, the chain's start and the running densities. A source
// walk's energy is over the density p, with r1 = 0 (no listener walk casts against a
// source, with extent or not) and r2 = q/p, q the area density; a listener walk's is
// over p^2 with both densities 0, as no way of building a path ends a source's walk
// at the listener.
void emitWithDensities(const PathTracingTask& task, TracingThreadState& scratch, const WalkMedium& medium, bool listener,
                       TraceRay& ray, float direction[4]);
// The densities carried over a segment of the given metres to the hit (not after a
// diffraction): r2 times l^2 / |cos|, r1 over |cos|.
void spreadDensities(TraceRay& ray, const float direction[4], float metres);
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
// Weighs the energy by the sample and moves the densities on; false when the
// sampled direction has no density (the walk ends).
bool carryOn(const SurfaceHit& surface, TraceRay& ray, const float direction[4], const Continuation& sampled);
// Both in one: samples the next direction and carries on.
bool reflect(TracingThreadState& scratch, const SurfaceHit& surface, TraceRay& ray, float direction[4]);

}  // namespace kyxa::tracing
