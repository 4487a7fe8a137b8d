/*
 * Turns a surface hit into the directions, weights and densities that a traced walk needs.
 * hitMaterial prepares the band values, sampleHit draws the next direction from them, and
 * surfaceResponse and vertexResponse evaluate a direction that is already given. materialDensity
 * starts from the raw hit instead, but takes its exponent from the same lobeExponent. Arriving
 * directions point towards the surface, hence the minus sign wherever their cosine with the normal
 * is taken.
 */
#include "propagation/tracing/walk_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <xmmintrin.h>

#include "platform/random.h"
#include "propagation/material_response.h"
#include "propagation/tracing/material_sampling.h"
#include "propagation/tracing/walk_steps.h"
#include "propagation/vector_math.h"

namespace kyxa::tracing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

void tangentFrame(const float n[4], float t1[4], float t2[4]) {
  // Building t1 from the larger of x and z keeps its length from vanishing unless the normal
  // itself is zero. For n = (0, 0, 1) the else branch gives t1 = (0, -1, 0) and t2 = (-1, 0, 0).
  if (std::fabs(n[0]) > std::fabs(n[2])) {
    t1[0] = -n[1], t1[1] = n[0], t1[2] = 0.0f;
  } else {
    t1[0] = 0.0f, t1[1] = -n[2], t1[2] = n[1];
  }
  t1[3] = 0.0f;
  prop::normalise3(t1);
  // The cross product t1 x n, already of unit length because both are perpendicular unit vectors.
  t2[0] = t1[1] * n[2] - t1[2] * n[1];
  t2[1] = t1[2] * n[0] - t1[0] * n[2];
  t2[2] = t1[0] * n[1] - t1[1] * n[0];
  t2[3] = 0.0f;
}

void lobeDirection(Random& random, const float axis[4], float exponent, float out[4]) {
  const float u1 = random.uniform(0.0f, 1.0f);
  const float u2 = random.uniform(0.0f, 1.0f);
  // Inverts the lobe's cumulative distribution: exponent 1 and u1 = 0.75 give z = 0.25^(1/2) =
  // 0.5. Larger exponents pull z towards 1, the axis.
  const float z = std::pow(1.0f - u1, 1.0f / (exponent + 1.0f));
  // The clamp keeps a z rounded past 1 from giving the square root a negative argument.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  const float phi = 2.0f * kPi * u2;
  const float x = r * std::cos(phi);
  const float y = r * std::sin(phi);
  float t1[4];
  float t2[4];
  tangentFrame(axis, t1, t2);
  for (int i = 0; i < 3; ++i) out[i] = x * t1[i] + y * t2[i] + z * axis[i];
  out[3] = 0.0f;
  prop::normalise3(out);
}

namespace {

// The glossy lobe's exponent of a surface: min(2 / s - 2, 16) for its mean scattering.
float lobeExponent(const SurfaceHit& surface) {
  const float s = bandMean(surface.scattering);
  // A mean of 0.5 gives 2, while 0.1 would give 18 and is capped to 16.
  return s > 0.0f ? std::min(2.0f / s - 2.0f, 16.0f) : 16.0f;
}

// The mirror image of an arriving direction at a surface of normal n.
void mirrored(const float arriving[4], const float n[4], float out[4]) {
  const float d = 2.0f * prop::dot3(arriving, n);
  for (int i = 0; i < 4; ++i) out[i] = arriving[i] - d * n[i];
  prop::normalise3(out);
}

}  // namespace

void hitMaterial(const SurfaceHit& surface, MaterialResponse& out) {
  const __m128 s = _mm_loadu_ps(surface.scattering);
  _mm_storeu_ps(out.reflectance, _mm_loadu_ps(surface.reflectance));
  _mm_storeu_ps(out.scattering, s);
  _mm_storeu_ps(out.transmission, _mm_loadu_ps(surface.transmission));
  // s > 0 ? min(2 / s - 2, 16) : 16 per band, four bands at once.
  const __m128 cap = _mm_set1_ps(16.0f);
  const __m128 lobe = _mm_min_ps(cap, _mm_sub_ps(_mm_div_ps(_mm_set1_ps(2.0f), s), _mm_set1_ps(2.0f)));
  // A zero band has divided to infinity above; the mask gives the cap to the bands that are not
  // positive, as the scalar form does.
  const __m128 positive = _mm_cmpgt_ps(s, _mm_setzero_ps());
  _mm_storeu_ps(out.lobeExponent, _mm_or_ps(_mm_and_ps(positive, lobe), _mm_andnot_ps(positive, cap)));
  out.meanScattering = bandMean(surface.scattering);
  out.meanTransmission = bandMean(surface.transmission);
  // The exponent of the mean scattering, not the mean of the exponents: bands 0.1, 0.1, 1, 1 give
  // about 1.64, where the band exponents average 8.
  out.meanLobeExponent = lobeExponent(surface);
}

float sampleHit(const MaterialResponse& material, TraceRay& ray, float direction[4], float weight[4], Random& random) {
  // A copy, because sampling may replace the ray's normal while the way back to world space needs
  // the frame it started from.
  const float w[4] = {ray.normal[0], ray.normal[1], ray.normal[2], 0.0f};
  float t1[4];
  float t2[4];
  perpendicularFrame(w, t1, t2);
  // Reversed to point away from the surface, in the axis order t2, t1, normal that the transform
  // back must repeat.
  const float in[4] = {-prop::dot3(direction, t2), -prop::dot3(direction, t1), -prop::dot3(direction, w), 0.0f};
  float out[4];
  float bandWeight[4];
  float density = 0.0f;
  material.sample(ray, ray.frontFace, in, out, bandWeight, density, random);
  // The hit names no medium of its own yet: a body's inside carries the sound like
  // the medium around it.
  if (ray.medium == &material.inside) ray.medium = ray.outerMedium;
  for (int i = 0; i < 3; ++i) direction[i] = out[0] * t2[i] + out[1] * t1[i] + out[2] * w[i];
  direction[3] = 0.0f;
  const __m128 w4 = _mm_div_ps(_mm_loadu_ps(bandWeight), _mm_set1_ps(density));
  // A density that is not positive discards the quotient, so no infinity or NaN reaches the walk's
  // weight.
  _mm_storeu_ps(weight, density > 0.0f ? w4 : _mm_setzero_ps());
  return density;
}

float surfaceResponse(const VertexSurface& surface, const float arriving[4], const float out[4],
                      std::uint64_t segments, float response[4]) {
  const MaterialResponse& material = surface.material;
  const float* n = surface.normal;
  if (segments >= 3)
    return diffuseResponse(material.reflectance, material.transmission, material.meanTransmission, n, arriving, out,
                           response);
  // In a tangent frame the arriving direction is in = -arriving: the mirror cosine
  // -in.x out.x - in.y out.y + in.z out.z is arriving . out + 2 in.z out.z.
  const float inZ = -prop::dot3(arriving, n);
  const float outZ = prop::dot3(out, n);
  float density = 0.0f;
  // Head-on arrival and departure have inZ = outZ = 1 and arriving . out = -1, so the mirror
  // cosine is -1 + 2 = 1.
  material.evaluateCosines(inZ, outZ, prop::dot3(arriving, out) + 2.0f * inZ * outZ, response, density);
  return density;
}

float vertexResponse(const TraceRay& ray, const VertexSurface& surface, const float arriving[4], const float out[4],
                     float response[4]) {
  if (ray.event == 3) {
    for (int b = 0; b < 4; ++b) response[b] = 1.0f;
    return 1.0f;
  }
  return surfaceResponse(surface, arriving, out, ray.segments, response);
}

float materialDensity(const SurfaceHit& surface, const float arriving[4], const float n[4], const float out[4]) {
  const float z = prop::dot3(out, n);
  const float inZ = -prop::dot3(arriving, n);
  const float t = bandMean(surface.transmission);
  float mirror[4];
  mirrored(arriving, n, mirror);
  return reflectionDensity(inZ, z, prop::dot3(mirror, out), bandMean(surface.scattering), lobeExponent(surface), t);
}

}  // namespace kyxa::tracing
