#pragma once

#include <algorithm>
#include <cstdint>
#include <numbers>

#include <xmmintrin.h>

#include "propagation/material_response.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/vector_math.h"

namespace kyxa {
class Random;
}

namespace kyxa::tracing {

struct TraceRay;

// Two unit vectors completing the normal to a right-handed frame.
void tangentFrame(const float n[4], float t1[4], float t2[4]);
// A direction about an axis with density (k + 1) / (2 pi) cos^k of the angle: k = 1
// about the normal is the cosine lobe.
void lobeDirection(Random& random, const float axis[4], float exponent, float out[4]);
// The material of a hit as the walks sample it: the hit's band values with their
// means and glossy exponents.
void hitMaterial(const SurfaceHit& surface, MaterialResponse& out);
// The next direction at the ray's hit through the material's sampling in the hit's
// tangent frame (event, normal and medium updated; a body's inside is the medium
// around it), with the band weight over the density; answers the density (not
// positive: the walk ends).
float sampleHit(const MaterialResponse& material, TraceRay& ray, float direction[4], float weight[4], Random& random);
// The mean of four band values.
inline float bandMean(const float v[4]) { return (v[0] + v[1] + v[2] + v[3]) * 0.25f; }
// What the responses of one vertex share: the surface's material as the walks read
// it and the unit normal facing the side the outgoing directions leave.
struct VertexSurface {
  MaterialResponse material;
  float normal[4];
};
// What a surface sends towards an outgoing direction per band, over the solid angle
// and without the cosine, for a ray arriving along `arriving` after `segments`
// casts: the material's bands on the first two casts, the diffuse reflectance (or
// the transmission across) after. Answers the density of the outgoing direction.
// The material's value depends only on the cosines with the normal and with the
// mirror image, so no tangent frame is needed.
float surfaceResponse(const VertexSurface& surface, const float arriving[4], const float out[4],
                      std::uint64_t segments, float response[4]);
// surfaceResponse after the first two casts, for a surface of the given reflectance
// and transmission bands (their mean: `meanTransmission`) with unit normal n.
inline float diffuseResponse(const float reflectance[4], const float transmission[4], float meanTransmission,
                             const float n[4], const float arriving[4], const float out[4], float response[4]) {
  constexpr float kPi = std::numbers::pi_v<float>;
  const float inZ = -prop::dot3(arriving, n);
  const float outZ = prop::dot3(out, n);
  if (inZ * outZ >= 0.0f) {
    _mm_storeu_ps(response, _mm_div_ps(_mm_loadu_ps(reflectance), _mm_set1_ps(kPi)));
    return (1.0f - meanTransmission) * outZ / kPi;
  }
  _mm_storeu_ps(response, _mm_loadu_ps(transmission));
  return meanTransmission;
}
// The surface response at a walk's vertex (its casts, the surface at its normal): 1
// with density 1 when the walk passed through the surface there, else
// surfaceResponse.
float vertexResponse(const TraceRay& ray, const VertexSurface& surface, const float arriving[4], const float out[4],
                     float response[4]);
// surfaceDensity on the first two casts.
float materialDensity(const SurfaceHit& surface, const float arriving[4], const float n[4], const float out[4]);
// The density of the outgoing direction at a vertex reached after `segments` casts
// for a ray arriving along `arriving`: the material's density on the first two
// casts, the cosine lobe's after, either without the share that passes through.
inline float surfaceDensity(const SurfaceHit& surface, const float arriving[4], const float n[4], const float out[4],
                            std::uint64_t segments) {
  if (segments <= 2) return materialDensity(surface, arriving, n, out);
  const float z = prop::dot3(out, n);
  const float inZ = -prop::dot3(arriving, n);
  const float t = bandMean(surface.transmission);
  return z * inZ < 0.0f ? t : (1.0f - t) * std::max(z, 0.0f) / std::numbers::pi_v<float>;
}

}  // namespace kyxa::tracing
