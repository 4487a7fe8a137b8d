/*
 * Evaluates and samples how a surface passes sound on, with directions given in a local frame
 * whose z axis is the normal. The evaluators turn an arriving and an outgoing direction into a
 * density, and into band weights where asked; sample draws an outgoing direction from matching
 * lobes and reports its density. resampleAfterDiffraction works in world space instead and sends a
 * ray on behind the surface it hit, sharing aroundAxis with the glossy draw.
 */
#include "propagation/tracing/material_sampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/random.h"
#include "propagation/material_response.h"
#include "propagation/tracing/diffraction_path.h"
#include "propagation/tracing/walk_steps.h"

namespace kyxa {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kEpsilon = 1.1920929e-7f;  // 2^-23

// The guard keeps the logarithm away from zero and negative cosines, so a direction at right
// angles to the mirror direction or beyond gets no lobe, even with exponent 0.
float lobePower(float c, float exponent) { return c <= kEpsilon ? 0.0f : std::exp(exponent * std::log(c)); }

// A direction about an axis from sin and cos of its angle to the axis and its turn.
void aroundAxis(const float axis[4], float sine, float cosine, float phi, float out[4]) {
  float n[4];
  float b[4];
  tracing::perpendicularFrame(axis, n, b);
  const float s = sine * std::sin(phi);
  const float c = sine * std::cos(phi);
  for (int i = 0; i < 3; ++i) out[i] = b[i] * s + n[i] * c + axis[i] * cosine;
  out[3] = 0.0f;
}

// The cosine-weighted direction about the local normal from two draws.
float cosineDirection(float v, float w, float out[4]) {
  // v is the squared sine: v = 0.25 gives sine 0.5 and cosine 0.866, with a density of 0.866 / pi
  // = 0.276.
  const float sine = std::sqrt(v);
  const float cosine = std::sqrt(1.0f - v);
  const float phi = 2.0f * kPi * w;
  out[0] = sine * std::cos(phi);
  out[1] = sine * std::sin(phi);
  out[2] = cosine;
  out[3] = 0.0f;
  return cosine / kPi;
}

}  // namespace

namespace tracing {

void perpendicularFrame(const float axis[4], float n[4], float b[4]) {
  // The longer of (-z, 0, x) and (0, z, -y), chosen by value so that nothing is
  // read back through a pointer.
  const float x = axis[0], y = axis[1], z = axis[2];
  // For a unit axis the two squared lengths add up to 1 + z * z, so the larger is at least 0.5 and
  // the normalisation never divides by almost nothing. Axis (1, 0, 0) takes (0, 0, 1), where the
  // other candidate would be zero.
  const bool first = -z * -z + 0.0f * 0.0f + x * x >= 0.0f * 0.0f + z * z + -y * -y;
  float t[4] = {first ? -z : 0.0f, first ? 0.0f : z, first ? x : -y, 0.0f};
  prop::normalise3(t);
  float s[4] = {t[1] * z - t[2] * y, t[2] * x - t[0] * z, t[0] * y - t[1] * x, 0.0f};
  prop::normalise3(s);
  std::copy_n(t, 4, n);
  std::copy_n(s, 4, b);
}

float reflectionDensity(float inZ, float outZ, float mirrorCosine, float scattering, float exponent,
                        float transmission) {
  // A negative product means the two directions lie on opposite sides of the surface.
  if (outZ * inZ < 0.0f) return transmission;
  // The glossy lobe (n + 1) / (2 pi) c^n about the mirror direction is the density
  // of the lobe that `sample` draws (c = v^(1 / (n + 1))): the walks and the
  // connections reflect the same sound, and the lobe sends no more than it gets.
  float lobe = 0.0f;
  if (outZ > 0.0f) lobe = (exponent + 1.0f) / (2.0f * kPi) * lobePower(mirrorCosine, exponent) / outZ;
  // This is scattering / pi + (1 - scattering) * lobe, and outZ cancels the division inside the
  // lobe. Scattering 1, outZ 0.5 and transmission 0.2 give 0.318 * 0.5 * 0.8 = 0.127.
  return ((1.0f / kPi - lobe) * scattering + lobe) * outZ * (1.0f - transmission);
}

}  // namespace tracing

float MaterialResponse::evaluate(const float in[4], const float out[4]) const {
  // Both directions point away from the surface, so the mirror image of the arriving one is (-x,
  // -y, z).
  const float mirror = -in[0] * out[0] - in[1] * out[1] + in[2] * out[2];
  return tracing::reflectionDensity(in[2], out[2], mirror, meanScattering, meanLobeExponent, meanTransmission);
}

void MaterialResponse::evaluateBands(const float in[4], const float out[4], float result[4], float& density) const {
  evaluateCosines(in[2], out[2], -in[0] * out[0] - in[1] * out[1] + in[2] * out[2], result, density);
}

void MaterialResponse::evaluateCosines(float inZ, float z, float c, float result[4], float& density) const {
  if (z * inZ < 0.0f) {
    density = meanTransmission;
    for (int b = 0; b < 4; ++b) result[b] = transmission[b];
    return;
  }
  float lobe[4] = {0, 0, 0, 0};
  if (z > 0.0f) {
    // 1 / z refined by one Newton step.
    float inverse = 1.0f / z;
    inverse = inverse * (2.0f - z * inverse);
    for (int b = 0; b < 4; ++b)
      lobe[b] = (lobeExponent[b] + 1.0f) / (2.0f * kPi) * lobePower(c, lobeExponent[b]) * inverse;
  }
  float r[4];
  for (int b = 0; b < 4; ++b) r[b] = (1.0f / kPi - lobe[b]) * scattering[b] + lobe[b];
  // Band 2 alone supplies the density. The density includes the outgoing cosine and the share not
  // transmitted; the band results include neither.
  density = r[2] * z * (1.0f - meanTransmission);
  for (int b = 0; b < 4; ++b) result[b] = r[b] * reflectance[b];
}

void MaterialResponse::sample(tracing::TraceRay& ray, bool frontFace, const float in[4], float out[4],
                              float bandWeight[4], float& density, Random& random) const {
  const float t = meanTransmission;
  const float u1 = random.uniform(0.0f, 1.0f);
  // The second test keeps a draw of exactly 0 from passing through a surface with no transmission.
  if (u1 <= t && t > 0.0f) {
    ray.event = 3;
    for (int i = 0; i < 3; ++i) out[i] = -in[i], ray.normal[i] = -ray.normal[i];
    out[3] = 0.0f;
    density = t;
    // A closed body is crossed twice: each face passes the square root.
    for (int b = 0; b < 4; ++b) bandWeight[b] = ray.closedHit ? std::sqrt(transmission[b]) : transmission[b];
    // Entering a closed body through its front face switches to the medium inside; leaving it, or
    // crossing an open surface, restores the outer one.
    ray.medium = frontFace && ray.closedHit ? &inside : ray.outerMedium;
    return;
  }
  ray.event = 1;
  const float s = meanScattering;
  // Beyond two segments the glossy lobe is dropped and the draw is purely cosine-weighted,
  // whatever the scattering.
  if (ray.segments > 2) {
    const float v = random.uniform(0.0f, 1.0f);
    const float w = random.uniform(0.0f, 1.0f);
    density = cosineDirection(v, w, out);
  } else {
    const float u2 = random.uniform(0.0f, 1.0f);
    const float v = random.uniform(0.0f, 1.0f);
    const float w = random.uniform(0.0f, 1.0f);
    if (u2 > s) {
      const float n = meanLobeExponent;
      // Inverts the lobe's distribution: exponent 3 and v = 0.0625 give cosine 0.0625^(1/4) = 0.5.
      const float cosine = std::exp(std::log(v) / (n + 1.0f));
      const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
      const float axis[4] = {-in[0], -in[1], in[2], 0.0f};
      aroundAxis(axis, sine, cosine, 2.0f * kPi * w, out);
      // A wide lobe about a grazing mirror direction can dip below the surface, so such a draw is
      // folded back up.
      if (out[2] < 0.0f) out[2] = -out[2];
      density = std::pow(cosine, n) * (n + 1.0f) / (2.0f * kPi) * (1.0f - s);
    } else {
      density = cosineDirection(v, w, out) * s;
    }
  }
  // The weights must be taken before the next line scales the density by the chance of not being
  // transmitted.
  for (int b = 0; b < 4; ++b) bandWeight[b] = density * reflectance[b];
  if (1.0f - t > kEpsilon) density *= 1.0f - t;
}

void resampleAfterDiffraction(const PathTracingTask& task, tracing::TraceRay& ray, float direction[4],
                              DiffractionVertex& vertex, Random& random) {
  const float eps = task.rayOffset;
  const float* n = ray.normal;
  const float h = random.uniform(0.0f, 1.0f);
  const float w = random.uniform(0.0f, 1.0f);
  const float behind[4] = {-n[0], -n[1], -n[2], 0.0f};
  const float cosine = std::sqrt(1.0f - h);
  float next[4];
  aroundAxis(behind, std::sqrt(h), cosine, 2.0f * kPi * w, next);
  vertex.density = cosine / kPi;
  // Rounding can push the dot product just past 1, where acos would return NaN.
  vertex.bendAngle = std::acos(std::clamp(prop::dot3(direction, next), -1.0f, 1.0f));
  // Each pass tips the direction by the ray offset away from the normal, until it clearly leaves
  // on the far side.
  while (prop::dot3(next, n) >= -1e-4f) {
    for (int i = 0; i < 3; ++i) next[i] -= eps * n[i];
    prop::normalise3(next);
  }
  for (int i = 0; i < 4; ++i) direction[i] = next[i];
  for (int i = 0; i < 3; ++i) ray.position[i] = vertex.hitPoint[i] - 2.0f * eps * n[i];
}

}  // namespace kyxa
