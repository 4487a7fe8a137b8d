#pragma once

namespace kyxa {

class Random;
struct PointEntry;

// Whether an emitter is a plain point: no radius and no shapes.
inline bool isPointEmitter(float radius, unsigned primitiveCount) { return radius == 0.0f && primitiveCount == 0; }

// A random point on an emitter as seen from `point`, everything in the emitter's own
// frame: on one of its shapes (one draw chooses among several), else on a point or
// on the part of its sphere facing the point (uniformly on the whole sphere from
// inside). Writes the point, the emitter's outward direction there, the band
// emission, the density over the solid angle seen from `point` (d^2 for a point)
// and the inverse of the emitting area (1 / (4 pi) for a point).
void sampleEmitterPoint(const PointEntry& emitter, const float point[4], Random& random, float samplePoint[4],
                        float sampleDirection[4], float emission[4], float& density, float& inverseArea);

// How sampleEmitterPoint draws on a sphere (centre, radius) seen from `point`: as
// its centre when the sphere covers no more than 1e-6 of (r / d)^2, else uniformly
// over the solid angle of the cap facing the point, or over the whole surface from
// inside.
struct SphereView {
  enum Kind { kAsPoint, kCap, kWhole };
  Kind kind;
  float cosMax;      // the cap's half-angle cosine
  float capDensity;  // 1 / (2 pi (1 - cosMax)) over the cap's solid angle
};
SphereView viewSphere(const float centre[4], float radius, const float point[4]);

// A uniform point on a sphere (centre, radius) with its outward normal; the emission
// and the area density are 1 / (4 pi r^2), the density over the solid angle seen from
// `point` d^2 / cos times that (0 when the point lies behind the surface there).
void sampleSphereSurface(const float centre[4], float radius, const float point[4], Random& random,
                         float samplePoint[4], float normal[4], float emission[4], float& density, float& areaDensity);

}  // namespace kyxa
