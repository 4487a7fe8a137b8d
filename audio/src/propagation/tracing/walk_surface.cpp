#include "propagation/tracing/walk_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/random.h"
#include "propagation/vector_math.h"

namespace kyxa::tracing {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace

void tangentFrame(const float n[4], float t1[4], float t2[4]) {
  if (std::fabs(n[0]) > std::fabs(n[2])) {
    t1[0] = -n[1], t1[1] = n[0], t1[2] = 0.0f;
  } else {
    t1[0] = 0.0f, t1[1] = -n[2], t1[2] = n[1];
  }
  t1[3] = 0.0f;
  prop::normalise3(t1);
  t2[0] = t1[1] * n[2] - t1[2] * n[1];
  t2[1] = t1[2] * n[0] - t1[0] * n[2];
  t2[2] = t1[0] * n[1] - t1[1] * n[0];
  t2[3] = 0.0f;
}

void lobeDirection(Random& random, const float axis[4], float exponent, float out[4]) {
  const float u1 = random.uniform(0.0f, 1.0f);
  const float u2 = random.uniform(0.0f, 1.0f);
  const float z = std::pow(1.0f - u1, 1.0f / (exponent + 1.0f));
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

float mean4(const float v[4]) { return (v[0] + v[1] + v[2] + v[3]) * 0.25f; }

// The glossy lobe's exponent of a surface: min(2 / s - 2, 16) for its mean scattering.
float lobeExponent(const SurfaceHit& surface) {
  const float s = mean4(surface.scattering);
  return s > 0.0f ? std::min(2.0f / s - 2.0f, 16.0f) : 16.0f;
}

// The mirror image of an arriving direction at a surface of normal n.
void mirrored(const float arriving[4], const float n[4], float out[4]) {
  const float d = 2.0f * prop::dot3(arriving, n);
  for (int i = 0; i < 4; ++i) out[i] = arriving[i] - d * n[i];
  prop::normalise3(out);
}

}  // namespace

void sampleSurface(Random& random, const SurfaceHit& surface, const float n[4], float direction[4], float weight[4]) {
  const float meanScattering = mean4(surface.scattering);
  if (random.uniform(0.0f, 1.0f) < meanScattering) {
    lobeDirection(random, n, 1.0f, direction);
    for (int b = 0; b < 4; ++b) weight[b] = surface.reflectance[b] * surface.scattering[b] / meanScattering;
    return;
  }
  float mirror[4];
  mirrored(direction, n, mirror);
  lobeDirection(random, mirror, lobeExponent(surface), direction);
  const float below = prop::dot3(direction, n);
  if (below < 0.0f) {
    for (int i = 0; i < 3; ++i) direction[i] -= 2.0f * below * n[i];
  }
  for (int b = 0; b < 4; ++b) weight[b] = surface.reflectance[b] * (1.0f - surface.scattering[b]) / (1.0f - meanScattering);
}

void surfaceResponse(const SurfaceHit& surface, const float arriving[4], const float n[4], const float out[4],
                     float response[4]) {
  float mirror[4];
  mirrored(arriving, n, mirror);
  const float c = prop::dot3(mirror, out);
  const float k = lobeExponent(surface);
  const float z = prop::dot3(out, n);
  const float lobe = c > 0.0f && z > 0.0f ? (k + 1.0f) / (2.0f * kPi) * std::pow(c, k) / z : 0.0f;
  for (int b = 0; b < 4; ++b)
    response[b] = surface.reflectance[b] * (surface.scattering[b] / kPi + (1.0f - surface.scattering[b]) * lobe);
}

float surfaceDensity(const SurfaceHit& surface, const float arriving[4], const float n[4], const float out[4]) {
  const float z = prop::dot3(out, n);
  if (!(z > 0.0f)) return 0.0f;
  float mirror[4];
  mirrored(arriving, n, mirror);
  const float c = prop::dot3(mirror, out);
  const float k = lobeExponent(surface);
  const float s = mean4(surface.scattering);
  const float lobe = c > 0.0f ? (k + 1.0f) / (2.0f * kPi) * std::pow(c, k) : 0.0f;
  return s * z / kPi + (1.0f - s) * lobe;
}

}  // namespace kyxa::tracing
